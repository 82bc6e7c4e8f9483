// Writing a program's message to the standard error so that nothing a path or a command holds can drive the terminal.
#include "apps/program_messages.h"

#include <cstdio>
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
