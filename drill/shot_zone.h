#pragma once

// The six rectangles of the goal mouth that shots are aimed at.

#include <cstdint>
#include <vector>

#include "trovekmod/wrappers.h"

struct ShotZone {
    float minX;
    float minZ;
    float maxX;
    float maxZ;
    float weight;            // a save of a shot here earns trunc(10 / weight) points
    std::int32_t baseSpeed;

    // A random aim point on the goal line inside this zone, kept one ball
    // radius away from the zone's edges and the goal mouth's frame.
    Vector pickTarget(BallWrapper ball) const;
};

extern const std::vector<ShotZone> shotZones;
