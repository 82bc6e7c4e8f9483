#pragma once

// What a comparison of two runs (record_comparison.h) shows: the report for
// the terminal, comparison.json, and the part of the replay page that puts
// the baseline's ball beside the new one.

#include <string>

#include "sim/record_comparison.h"

namespace sim {

// Several lines: identical or not, the first difference with the trace line
// on each side, a table of the shots that differ, the save rates per zone
// and the totals side by side.
std::string comparisonReport(const RecordComparison& comparison);

// The same as JSON (format in docs/vandrel-sim.md).
std::string comparisonJson(const RecordComparison& comparison);

// The replay page's `baseline` member: from the baseline run's own page data
// (replayData), its ball, shots and run, with the shots that differ and the
// first difference's frame.
std::string replayBaseline(const RecordComparison& comparison, const std::string& baselineReplayData);

}  // namespace sim
