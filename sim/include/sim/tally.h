#pragma once

// Counts per goal-mouth zone and over the whole run, from the shot records.

#include <array>
#include <optional>
#include <vector>

#include "sim/field.h"
#include "sim/shot_log.h"

namespace sim {

struct Tally {
    int attempts = 0;
    int saves = 0;
    int cleared = 0;     // saves the keeper made by clearing a shot that got away
    int speedCount = 0;  // shots whose speed is known (fired)
    double speedSum = 0.0;

    void add(const ShotRecord& shot);
    int goals() const { return attempts - saves; }
    std::optional<double> saveRate() const;
    std::optional<double> meanSpeed() const;
};

struct RunTally {
    std::array<Tally, kZones.size()> zones{};
    Tally outside;  // aim points in no zone (none, unless something is off)
    Tally total;
};

RunTally tallyShots(const std::vector<ShotRecord>& shots);

}  // namespace sim
