#include "sim/ballistic_shot.h"

#include <cmath>

#include "sim/field.h"

namespace sim {

double ballisticFlightSeconds(Vector start, Vector target, float speed) {
    const double dx = double{target.X} - start.X;
    const double dy = double{target.Y} - start.Y;
    const double dz = double{target.Z} - start.Z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(speed > 0.0f) || !std::isfinite(speed) || !(distance > 0.0) || !std::isfinite(distance)) return 0.0;
    return distance / speed;
}

Vector ballisticShot(Vector start, Vector target, float speed) {
    const double t = ballisticFlightSeconds(start, target, speed);
    if (!(t > 0.0)) return {};
    const double vx = (double{target.X} - start.X) / t;
    const double vy = (double{target.Y} - start.Y) / t;
    const double vz = (double{target.Z} - start.Z) / t - 0.5 * kGravity * t;
    // A crawl over the field asks for a launch no float holds; such a shot
    // is not fired at all.
    constexpr double kLimit = 1.0e9;
    if (!(std::fabs(vx) < kLimit && std::fabs(vy) < kLimit && std::fabs(vz) < kLimit)) return {};
    return {static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(vz)};
}

}  // namespace sim
