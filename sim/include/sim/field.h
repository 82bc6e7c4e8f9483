#pragma once

// The freeplay arena as the simulator builds it: the field, the goal at
// each end, and the goal mouth's six zones as the drill divides it.

#include <array>

#include "trovekmod/value_types.h"

namespace sim {

inline constexpr float kGravity = -650.0f;  // uu/s², along Z

inline constexpr float kFieldHalfWidth = 4096.0f;   // side walls at X = ±this
inline constexpr float kFieldHalfLength = 5120.0f;  // goal lines at Y = ±this
inline constexpr float kCeiling = 2044.0f;

// The defended goal lies at negative Y; the other end has the same goal.
inline constexpr float kGoalLineY = -kFieldHalfLength;
inline constexpr float kGoalHalfWidth = 892.755f;
inline constexpr float kGoalHeight = 642.775f;
inline constexpr float kGoalDepth = 880.0f;

// While a shot is set up the drill holds the player's car at this Y or
// behind it, as a player sees it pulled back (drawn in the replay).
inline constexpr float kHeldAreaFrontY = -4500.0f;

// One rectangle of the goal mouth, in the goal-line plane. Names are as the
// keeper sees them from the goal, facing the field: +X is the keeper's left.
struct GoalZone {
    const char* name;
    float minX, minZ, maxX, maxZ;
};

inline constexpr float kZoneColumnEdge = 297.585f;
inline constexpr float kZoneRowEdge = 321.3875f;

inline constexpr std::array<GoalZone, 6> kZones{{
    {"top left", kZoneColumnEdge, kZoneRowEdge, kGoalHalfWidth, kGoalHeight},
    {"top centre", -kZoneColumnEdge, kZoneRowEdge, kZoneColumnEdge, kGoalHeight},
    {"top right", -kGoalHalfWidth, kZoneRowEdge, -kZoneColumnEdge, kGoalHeight},
    {"bottom left", kZoneColumnEdge, 0.0f, kGoalHalfWidth, kZoneRowEdge},
    {"bottom centre", -kZoneColumnEdge, 0.0f, kZoneColumnEdge, kZoneRowEdge},
    {"bottom right", -kGoalHalfWidth, 0.0f, -kZoneColumnEdge, kZoneRowEdge},
}};

// The zone an aim point on the goal line falls in; -1 outside the mouth.
inline int zoneOf(Vector target) {
    if (!(target.X >= -kGoalHalfWidth && target.X <= kGoalHalfWidth && target.Z >= 0.0f && target.Z <= kGoalHeight)) {
        return -1;
    }
    const int column = target.X > kZoneColumnEdge ? 0 : (target.X < -kZoneColumnEdge ? 2 : 1);
    return (target.Z > kZoneRowEdge ? 0 : 3) + column;
}

}  // namespace sim
