#pragma once

// A freeplay session around the real plugin: runSimulation takes one
// DrillSession (drill_session.h) from the load to the result: load the
// library through the host's loader, run the console commands, step frames
// at a fixed rate until the HUD has shown "Drill Completed" for a simulated
// second, unload the plugin.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sim/run_result.h"
#include "sim/session_listeners.h"
#include "sim/sim_settings.h"
#include "sim/start_commands.h"
#include "sim/trace_writer.h"

namespace sim {

// Runs one whole session. Throws host::LoadError when the plugin cannot be
// loaded and ExecRefused when a console command is refused; `trace` (may be
// null) gets every line; `stop` (may be null) ends the run between frames.
RunResult runSimulation(const SimSettings& settings, const SessionListeners& listeners, TraceWriter* trace,
                        const std::atomic<bool>* stop = nullptr);

}  // namespace sim
