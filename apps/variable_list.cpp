// vandrel-sim --list-variables: load, read the host console's variables, print them in columns, unload.
#include "apps/variable_list.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <vector>

#include "apps/program_messages.h"
#include "host/console_text.h"
#include "sim/drill_session.h"

namespace {

using Row = std::array<std::string, 3>;

// A plugin's names and texts are its own: escaped, so none can drive the
// terminal or break a column.
std::vector<Row> registeredVariables(host::Console& console) {
    std::vector<Row> rows{{"NAME", "DEFAULT", "DESCRIPTION"}};
    for (const std::string& name : console.cvarNames()) {
        const host::Cvar* cvar = console.findCvar(name);
        if (cvar == nullptr) continue;
        rows.push_back({host::escapeControls(cvar->name), host::escapeControls(cvar->defaultValue),
                        host::escapeControls(cvar->description)});
    }
    return rows;
}

// Padded in bytes, two blanks between columns; the last is not padded, so a
// description may hold anything and a reader can cut each line at the byte
// where the header's columns start.
std::string columns(const std::vector<Row>& rows) {
    std::size_t nameWidth = 0, defaultWidth = 0;
    for (const Row& row : rows) {
        nameWidth = std::max(nameWidth, row[0].size());
        defaultWidth = std::max(defaultWidth, row[1].size());
    }
    std::string text;
    for (const Row& row : rows) {
        text += row[0] + std::string(nameWidth - row[0].size() + 2, ' ');
        text += row[1] + std::string(defaultWidth - row[1].size() + 2, ' ');
        text += row[2] + '\n';
    }
    return text;
}

}  // namespace

int listVariables(const sim::SimSettings& settings, std::FILE* out) {
    std::string text;
    try {
        sim::DrillSession session(settings);
        text = columns(registeredVariables(session.host().console()));
        session.finish();
    } catch (const std::exception& e) {
        complain("vandrel-sim", e.what());
        return 1;
    }
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
        complain("vandrel-sim", "the standard output could not be written");
        return 1;
    }
    return 0;
}
