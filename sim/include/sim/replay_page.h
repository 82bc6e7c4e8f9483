#pragma once

// The replay: one HTML file that plays a run back in a browser, with its
// script, style and data inside it (nothing is fetched when it is opened).
// The page's own files are in sim/replay/ and built into the program.

#include <string>

#include "sim/replay_recorder.h"
#include "sim/simulation.h"

namespace sim {

// The run's data as the page reads it: JSON (format in docs/vandrel-sim.md).
// `baseline` (JSON, comparison_report.h's replayBaseline) is the run it was
// compared with; empty, as in every run without --compare, adds nothing.
std::string replayData(const SimSettings& settings, const RunResult& result, const ReplayRecorder& recording,
                       const std::string& baseline = {});

// What the page draws the arena, the car and the ball with: keeper_scene.h's
// scene as JSON, in the page's replay-scene element (beside replay-data, so
// the run's record keeps its bytes whatever the scene looks like).
std::string replaySceneJson();

// The whole page, with replaySceneJson and replayData inside it.
std::string replayPage(const SimSettings& settings, const RunResult& result, const ReplayRecorder& recording,
                       const std::string& baseline = {});

// JSON made safe to sit inside a <script> element: '<', '>', '&' and the
// line and paragraph separators written as \u escapes, which JSON reads back
// as the same characters, so no text (the plugin's HUD texts among them) can
// end the element or start a comment there.
std::string scriptSafe(const std::string& json);

}  // namespace sim
