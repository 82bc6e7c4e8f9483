// Where in a zone a shot is aimed.
#include "drill_math.h"
#include "log_line.h"
#include "shot_zone.h"

namespace {
inline constexpr float kGoalLineY = -5120.0f;
inline constexpr float kMouthTop = 642.775f;
inline constexpr float kMouthSide = 892.755f;
}  // namespace

Vector ShotZone::pickTarget(BallWrapper ball) const {
    const float r = ball.GetRadius();
    std::int32_t x = drill::randomInt(drill::truncToInt(minX + r), drill::truncToInt(maxX - r));
    std::int32_t z = drill::randomInt(drill::truncToInt(minZ + r), drill::truncToInt(maxZ - r));

    // The corrections keep the whole ball inside the goal mouth's frame.
    if (static_cast<float>(z) + r > kMouthTop) {
        logLine("Adjusting shot target TOP to fit ball radius");
        z = drill::truncToInt(kMouthTop - r);
    }
    if (static_cast<float>(x) > kMouthSide - r) {
        logLine("Adjusting shot target LEFT to fit ball radius");
        x = drill::truncToInt(kMouthSide - r);
    } else if (static_cast<float>(x) < r - kMouthSide) {
        logLine("Adjusting shot target RIGHT to fit ball radius");
        x = drill::truncToInt(r - kMouthSide);
    }
    return {static_cast<float>(x), kGoalLineY, static_cast<float>(z)};
}
