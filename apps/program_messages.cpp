// Writing a program's message to the standard error so that nothing a path or a command holds can drive the terminal.
#include "apps/program_messages.h"

#include <string>

#include "host/console_text.h"

void complain(std::string_view program, std::string_view message) {
    try {
        const std::string line = std::string(program) + ": " + host::escapeControls(message) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    } catch (...) {
        // Out of memory for one line: nothing more can be said.
    }
}

std::string quotedPath(std::string_view path) { return "'" + host::escapeControls(path) + "'"; }

int printListing(std::string_view program, std::string_view option, const std::string& listing, std::FILE* out) {
    if (std::fwrite(listing.data(), 1, listing.size(), out) != listing.size() || std::fflush(out) != 0) {
        complain(program, std::string(option) + ": the standard output could not be written");
        return 1;
    }
    return 0;
}
