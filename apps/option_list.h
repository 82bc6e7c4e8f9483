#pragma once

// vandrel-sim --list-options: the options as --help has them (name, value,
// default, help), printed as the Markdown table README.md and
// docs/vandrel-sim.md quote, so the docs cannot drift from the program.

#include <string>

namespace CLI {
class App;
}

std::string optionsMarkdown(const CLI::App& app);
