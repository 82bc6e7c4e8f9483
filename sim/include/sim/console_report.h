#pragma once

// What a run prints: console lines stamped with the simulated time, one
// progress line per counted shot, and the closing report (the HUD's last
// lines and a table per zone).

#include <string>

#include "sim/shot_log.h"
#include "sim/simulation.h"

namespace sim {

inline constexpr int kShotsPerDrill = 50;

// "[   12.345] text": seconds of simulated time since the clock's start.
std::string stampedLine(double clockMs, double clockStart, const std::string& text);

// "shot  7/50  top left      speed 1375  saved  +100  first touch 0.48 s":
// the touch is timed from the firing.
std::string progressLine(const ShotRecord& shot);

// The HUD's last lines, the zone table and the totals, several lines.
std::string finalReport(const RunResult& result);

}  // namespace sim
