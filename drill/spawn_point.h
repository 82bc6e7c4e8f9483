#pragma once

// Where the car is put back before each shot: row 0 always, or a random row
// with random spawns on.

#include <array>

#include "drill/goal_geometry.h"
#include "trovekmod/value_types.h"

struct SpawnPoint {
    Vector location;
    Rotator rotation;
};

// Yaws are whole degrees times 182.
inline constexpr std::array<SpawnPoint, 7> spawnPoints{{
    {{0.0f, drill::kGoalHomeY, 0.0f}, {0, 16380, 0}},
    {{-895.0f, -4965.0f, 0.0f}, {0, 0, 0}},
    {{895.0f, -4965.0f, 0.0f}, {0, 32760, 0}},
    {{-495.0f, -5265.0f, 0.0f}, {0, 8190, 0}},
    {{495.0f, -5265.0f, 0.0f}, {0, 24570, 0}},
    {{-650.0f, -5760.0f, 0.0f}, {0, 16380, 0}},
    {{650.0f, -5760.0f, 0.0f}, {0, 16380, 0}},
}};
