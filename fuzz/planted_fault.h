#pragma once

// A fault planted on purpose, built only into the test library
// vandrel_fuzz_planted (fuzz/CMakeLists.txt), never into the shipped plugin:
// the memory error the fuzzer's fast lane reaches without seeing it, and its
// sanitized lane reports (fuzz/planted_fault_test.py).

#include "drill/life_token.h"

class Vandrel;

namespace fuzzing {

// Registers "beginVandrel" again, over the plugin's own: the same start, but
// once the object has restarted a completed drill, a call after the object is
// gone reads the engine it captured before it looks at the watch.
void plantStaleRestart(Vandrel& plugin, LifeToken::Watch watch);

}  // namespace fuzzing
