#pragma once

// Where the car is put back before each shot.

#include <vector>

#include "trovekmod/value_types.h"

struct SpawnPoint {
    Vector location;
    Rotator rotation;
};

extern const std::vector<SpawnPoint> spawnPoints;
