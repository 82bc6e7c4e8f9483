#pragma once

// vandrel-sim --list-variables: the console variables a plugin registers as
// it loads, read back from the host's console (not from the plugin's own
// tables), so the docs that quote them are generated from what a player's
// console really holds.

#include <cstdio>

#include "sim/simulation.h"

// Loads the plugin, prints its variables in the order it registered them
// (name, default, description: a header line, then one line each, in columns
// padded to the widest entry), unloads it. Returns the exit code: 0, or 1 when
// the plugin did not load or the listing could not be written (said on the
// standard error).
int listVariables(const sim::SimSettings& settings, std::FILE* out);
