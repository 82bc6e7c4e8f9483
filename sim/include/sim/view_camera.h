#pragma once

// The keeper's view: a pinhole camera at the back of the defended goal, at
// car height, looking straight up the field. The HUD picture projects with
// it, and the replay page gets the same numbers in its data and projects
// with a copy of this arithmetic (sim/replay/projection.js); a test checks
// that both give the same pixels. What both project is one scene,
// sim/keeper_scene.h.

#include <optional>

#include "sim/field.h"
#include "trovekmod/value_types.h"

namespace sim {

struct ViewCamera {
    Vector eye;
    Vector lookAt;
    float verticalFovDegrees;
};

inline constexpr float kKeeperEyeHeight = 110.0f;
inline constexpr ViewCamera kKeeperCamera{{0.0f, kGoalLineY - kGoalDepth, kKeeperEyeHeight},
                                          {0.0f, 0.0f, kKeeperEyeHeight},
                                          70.0f};
// Points closer to the eye than this (along its view) are not drawn.
inline constexpr float kNearestDepth = 10.0f;

struct ScreenPoint {
    float x = 0.0f;  // pixels from the left
    float y = 0.0f;  // pixels from the top
    float pixelsPerUnit = 0.0f;  // at that depth: a sphere of radius r is r * this pixels across its half
    float depth = 0.0f;
};

// Where `point` shows in a view of width x height pixels; none when it is
// behind the eye or nearer than kNearestDepth. The world is the game's
// (left-handed, Z up): facing +Y, +X is on the left.
std::optional<ScreenPoint> project(const ViewCamera& camera, Vector point, float width, float height);

}  // namespace sim
