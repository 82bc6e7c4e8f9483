// The command line's options as a Markdown table, from the parser's own definitions.
#include "apps/option_list.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

namespace {

// A cell never breaks the table: a bar in the text is escaped.
std::string cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::string optionsMarkdown(const CLI::App& app) {
    std::string out = "| Option | Default | What it does |\n|---|---|---|\n";
    for (const CLI::Option* option : app.get_options()) {
        const auto& longNames = option->get_lnames();
        if (longNames.empty()) continue;
        std::string name = "--" + longNames.front();
        const bool flag = option->get_type_name().empty();
        if (!flag) name += " " + option->get_type_name();
        std::string given = option->get_default_str();
        if (flag && option != app.get_help_ptr()) given = "off";
        out += fmt::format("| `{}` | {} | {} |\n", cell(name), cell(given), cell(option->get_description()));
    }
    return out;
}
