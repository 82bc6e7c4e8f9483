// A shot's launch velocity: the asked speed where its arc fits, else the slowest arc that drops into the mouth.
#include "sim/ballistic_shot.h"

#include <algorithm>
#include <cmath>

#include "sim/field.h"

namespace sim {

namespace {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();
inline constexpr double kFall = -double{kGravity};  // uu/s², downwards
inline constexpr double kOnGoalLine = 1.0;           // uu: how near a goal line an aim point counts as on it

// Longest flight from height z0 to z1 whose top stays at or under `top`:
// the time up to `top` and down from it again. Infinite when the ends are
// above `top` already (no arc fits, so this bound does not apply).
double longestUnderCeiling(double z0, double z1, double top) {
    if (!(top >= z0 && top >= z1)) return kInfinity;
    return (std::sqrt(2.0 * kFall * (top - z0)) + std::sqrt(2.0 * kFall * (top - z1))) / kFall;
}

// Longest flight into a goal mouth: the ball, coming at the goal-line plane
// at along = |dy| / t, first reaches it r / along seconds before its centre
// does, and its centre is then at
//   z1 - dz r / |dy| + (g / 2) r t² (|dy| - r) / dy²,
// which grows with t; it must stay at or under `top`. Infinite when the aim
// point is not on a goal line inside the mouth, the start is not more than a
// radius in front of that goal, or no arc fits.
double longestIntoMouth(Vector start, Vector target, double r, double top) {
    const double goalY = target.Y < 0.0f ? -double{kFieldHalfLength} : double{kFieldHalfLength};
    const bool inMouth = std::fabs(target.Y - goalY) <= kOnGoalLine && std::fabs(target.X) <= kGoalHalfWidth &&
                         target.Z >= 0.0f && target.Z <= kGoalHeight;
    const double along = (goalY < 0.0 ? 1.0 : -1.0) * (double{start.Y} - target.Y);  // towards the goal
    if (!inMouth || !(along > r) || !(r > 0.0)) return kInfinity;
    const double dz = double{target.Z} - start.Z;
    const double room = top - target.Z + dz * r / along;
    if (!(room > 0.0)) return kInfinity;
    return std::sqrt(room * along * along / (0.5 * kFall * r * (along - r)));
}

}  // namespace

ShotSolution solveShot(Vector start, Vector target, float speed, float ballRadius) {
    ShotSolution shot;
    const double r = std::isfinite(ballRadius) && ballRadius > 0.0f ? double{ballRadius} : 0.0;
    const double dx = double{target.X} - start.X;
    const double dy = double{target.Y} - start.Y;
    const double dz = double{target.Z} - start.Z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!std::isfinite(distance) || !(distance > 0.0) || !std::isfinite(speed)) return shot;

    shot.longestSeconds = std::min(longestUnderCeiling(start.Z, target.Z, kCeiling - r - kArcClearance),
                                   longestIntoMouth(start, target, r, kGoalHeight - kArcClearance));
    double t = speed > 0.0f ? distance / speed : kInfinity;
    if (t > shot.longestSeconds) {
        t = shot.longestSeconds;
        shot.slowest = true;
    }
    if (!(t > 0.0) || !std::isfinite(t)) return ShotSolution{{}, 0.0, shot.longestSeconds, false};

    const double vx = dx / t;
    const double vy = dy / t;
    const double vz = dz / t + 0.5 * kFall * t;
    // A crawl or a blink over the field asks for a launch no float holds;
    // such a shot is not fired at all.
    constexpr double kLimit = 1.0e9;
    if (!(std::fabs(vx) < kLimit && std::fabs(vy) < kLimit && std::fabs(vz) < kLimit)) {
        return ShotSolution{{}, 0.0, shot.longestSeconds, false};
    }
    shot.velocity = {static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(vz)};
    shot.seconds = t;
    return shot;
}

Vector ballisticShot(Vector start, Vector target, float speed, float ballRadius) {
    return solveShot(start, target, speed, ballRadius).velocity;
}

}  // namespace sim
