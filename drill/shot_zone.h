#pragma once

// The six rectangles of the goal mouth that shots are aimed at, and what a
// save of a shot at each is worth.

#include <array>
#include <cstdint>

#include "drill/goal_geometry.h"
#include "trovekmod/wrappers.h"

struct ShotZone {
    float minX;
    float minZ;
    float maxX;
    float maxZ;
    // The points divisor: a save of a shot here earns savePoints(), that is
    // trunc(10 / weight) with the division in single precision.
    float weight;
    // The table's per-zone speed, kept with the record; shot speeds come from
    // drill::shotSpeed, and nothing in the drill reads this.
    std::int32_t baseSpeed;

    // A random aim point on the goal line inside this zone, kept one ball
    // radius away from the zone's edges and the goal mouth's frame.
    Vector pickTarget(BallWrapper ball) const;
    // The one place a save's points are worked out. Single precision is the
    // point: 10 / 0.1 is exactly 100 in float, where double gives 99.999...
    std::int32_t savePoints() const;
};

namespace drill {

// The column edges are a third of the mouth's width as the table has always
// stored them: one unit in the last place either side of the nearest float to
// 297.585, which is what players' aim points are drawn between.
inline constexpr float kLeftColumnEdge = 297.58502f;    // 297.58502197265625
inline constexpr float kRightColumnEdge = -297.58496f;  // -297.5849609375
// Half the mouth's height: the upper row's floor, the lower row's top.
inline constexpr float kRowEdge = 321.3875f;

}  // namespace drill

// A test seam, never defined in the shipped build: the suites build a second
// plugin library with another weight for the top centre zone, a drill that
// differs from this one in a known way (vandrel-sim --compare's tests).
#ifndef VANDREL_TOP_CENTRE_WEIGHT
#define VANDREL_TOP_CENTRE_WEIGHT 0.5f
#endif

// Rows 0 to 2 are the upper half, 3 to 5 the lower; rows 0 and 3 lie on +X,
// the side the log calls LEFT.
inline constexpr std::array<ShotZone, 6> shotZones{{
    {drill::kLeftColumnEdge, drill::kRowEdge, drill::kMouthHalfWidth, drill::kMouthHeight, 0.1f, 1250},
    {drill::kRightColumnEdge, drill::kRowEdge, drill::kLeftColumnEdge, drill::kMouthHeight, VANDREL_TOP_CENTRE_WEIGHT, 1520},
    {-drill::kMouthHalfWidth, drill::kRowEdge, drill::kRightColumnEdge, drill::kMouthHeight, 0.1f, 1250},
    {drill::kLeftColumnEdge, 0.0f, drill::kMouthHalfWidth, drill::kRowEdge, 0.25f, 1450},
    {drill::kRightColumnEdge, 0.0f, drill::kLeftColumnEdge, drill::kRowEdge, 0.75f, 1650},
    {-drill::kMouthHalfWidth, 0.0f, drill::kRightColumnEdge, drill::kRowEdge, 0.25f, 1450},
}};
