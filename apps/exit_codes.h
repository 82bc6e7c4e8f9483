#pragma once

// The exit codes of vandrel-sim, of its --compare and of vandrel-pictures,
// said once: --help prints them, and --list-exit-codes prints them as the
// Markdown tables README.md and docs/vandrel-sim.md quote.

#include <span>
#include <string>
#include <string_view>

struct ExitCodeRow {
    std::string_view code;  // "0", "129, 130, 143", "128 + n"
    std::string_view when;
};

struct ExitCodeTable {
    std::string_view title;  // what the table is of, as a sentence leading into it
    std::span<const ExitCodeRow> rows;
};

const ExitCodeTable& simExitCodes();
const ExitCodeTable& compareExitCodes();
const ExitCodeTable& picturesExitCodes();

// For --help: "Exit codes:" and one line a code, each cut short at its first
// sentence.
std::string exitCodesHelp(const ExitCodeTable& table);
// Every table, each after its title, in Markdown.
std::string exitCodesMarkdown();
