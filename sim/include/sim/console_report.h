#pragma once

// What a run prints: console lines stamped with the simulated time, one
// progress line per counted shot, and the closing report (the HUD's last
// lines, a line for each earlier drill of the session, and the last drill's
// table per zone and totals).

#include <string>

#include "sim/shot_log.h"
#include "sim/simulation.h"

namespace sim {

inline constexpr int kShotsPerDrill = 50;

// "[   12.345] text": seconds of simulated time since the clock's start.
std::string stampedLine(double clockMs, double clockStart, const std::string& text);

// "shot  7/50  top left      speed 1375  saved  +100  first touch 0.48 s":
// the touch is timed from the firing; "drill 2 shot  7/50 ..." in a later
// drill of the session.
std::string progressLine(const ShotRecord& shot);

// The HUD's last lines, the earlier drills a line each, and the last drill's
// zone table and totals, several lines.
std::string finalReport(const RunResult& result);

}  // namespace sim
