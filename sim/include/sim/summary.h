#pragma once

// summary.json: the run's settings and seed, and each drill of the session
// with its shots, zones and totals.

#include <string>

#include "sim/run_result.h"
#include "sim/sim_settings.h"

namespace sim {

// The file's text (indented JSON, ending in a newline). Depends only on the
// settings and the run, so equal runs give equal files.
std::string summaryJson(const SimSettings& settings, const RunResult& result);

}  // namespace sim
