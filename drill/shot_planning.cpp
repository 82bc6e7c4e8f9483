// Where in a zone a shot is aimed, and what saving it is worth.
#include "drill/drill_math.h"
#include "drill/goal_geometry.h"
#include "drill/log_line.h"
#include "drill/shot_zone.h"

namespace {
inline constexpr float kPointsNumerator = 10.0f;
}  // namespace

std::int32_t ShotZone::savePoints() const { return drill::truncToInt(kPointsNumerator / weight); }

Vector ShotZone::pickTarget(BallWrapper ball) const {
    const float r = ball.GetRadius();
    std::int32_t x = drill::randomInt(drill::truncToInt(minX + r), drill::truncToInt(maxX - r));
    std::int32_t z = drill::randomInt(drill::truncToInt(minZ + r), drill::truncToInt(maxZ - r));

    // The corrections keep the whole ball inside the goal mouth's frame.
    if (static_cast<float>(z) + r > drill::kMouthHeight) {
        logLine("Adjusting shot target TOP to fit ball radius");
        z = drill::truncToInt(drill::kMouthHeight - r);
    }
    if (static_cast<float>(x) > drill::kMouthHalfWidth - r) {
        logLine("Adjusting shot target LEFT to fit ball radius");
        x = drill::truncToInt(drill::kMouthHalfWidth - r);
    } else if (static_cast<float>(x) < r - drill::kMouthHalfWidth) {
        logLine("Adjusting shot target RIGHT to fit ball radius");
        x = drill::truncToInt(r - drill::kMouthHalfWidth);
    }
    return {static_cast<float>(x), drill::kGoalLineY, static_cast<float>(z)};
}
