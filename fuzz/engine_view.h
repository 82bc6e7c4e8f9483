#pragma once

// The drill's state inside the loaded plugin library, read without calling it.
//
// The fuzzer and the library are built from the same headers by the same
// compiler in one build tree, so the plugin object the host holds has the
// layout that vandrel.h and engine.h declare. Reading the engine through that
// layout observes the shipped code without changing it: no extra export, no
// test-only code in the library. The HUD check compares these fields with
// what the library itself drew, so a layout that ever disagreed would fail at
// the first frame.

#include "drill/engine.h"
#include "trovekmod/plugin.h"

namespace fuzzing {

// The run of a plugin object's engine (null before its onLoad).
const RunState* runOf(const TrovekMod::Plugin::TrovekModPlugin* plugin);

}  // namespace fuzzing
