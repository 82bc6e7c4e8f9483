#pragma once

// What a run ends with: how it ended, the variables and commands in force,
// each drill of the session with its counted shots, and the HUD's last word.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/shot_log.h"

namespace sim {

enum class RunEnd { Completed, TimedOut, Interrupted };

struct RunResult {
    RunEnd end = RunEnd::Interrupted;
    double clockStart = 0.0;  // ms
    double endedAt = 0.0;     // ms, when the frames stopped
    std::int64_t frames = 0;
    std::vector<std::pair<std::string, std::string>> cvars;  // in force when the drill started
    std::string exec;                                        // the commands actually run
    std::vector<DrillRecord> drills;  // in the order they started; a bot's run has one
    long long shotsLeftOut = 0;   // counted by the HUD past ShotLog::kMostShots
    long long drillsLeftOut = 0;  // started past ShotLog::kMostDrills
    HudReading hud;
    int leftoverAtUnload = 0;   // hooks and drawables the plugin left behind
    int callbackExceptions = 0;  // plugin callbacks that threw
    std::string stoppedBy;       // what interrupted the run ("SIGTERM", "trace limit", ...), when it was
};

}  // namespace sim
