#include "sim/keeper_plan.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <vector>

#include "sim/keeper_bot.h"

namespace sim {

namespace {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

const std::vector<double>& flightTimes() {
    static const std::vector<double> times = [] {
        std::vector<double> t;
        for (double tau = kPlanStep; tau <= kPlanHorizon; tau += kPlanStep) t.push_back(tau);
        return t;
    }();
    return times;
}

// riseSeconds, where the planner can inline it.
inline double jumpSeconds(double height) {
    if (height <= 0.0) return 0.0;
    auto oneJump = [](double h) { return (kJumpSpeed - std::sqrt(kJumpSpeed * kJumpSpeed + 2.0 * kGravity * h)) / -kGravity; };
    if (height <= kJumpRise) return oneJump(height);
    if (height <= 2.0 * kJumpRise) return kJumpTop + oneJump(height - kJumpRise);
    return kInfinity;
}

}  // namespace

double riseSeconds(double height) { return jumpSeconds(height); }

double driveSeconds(double distance, double accel, double topSpeed) {
    if (distance <= topSpeed * topSpeed / accel) return 2.0 * std::sqrt(distance / accel);
    return distance / topSpeed + topSpeed / accel;
}

MeetingPlan planMeeting(const BotView& view, const KeeperReach& reach) {
    const double r = view.ballRadius;
    const Vector p = view.ballLocation, v = view.ballVelocity;
    MeetingPlan best;
    best.groundX = std::clamp(double{p.X}, double{-kGoalHalfWidth + kCarHalfWidth}, double{kGoalHalfWidth - kCarHalfWidth});
    best.groundY = kGuardY;

    // The car meets the ball with the face it turns to the field, lifted so
    // that the face is level with the ball: a roof under the ball only
    // bumps it up and lets it go on in.
    const double yaw = view.carRotation.Yaw * (2.0 * std::numbers::pi / 65536.0);
    const double reachY = std::fabs(std::sin(yaw)) * kCarHalfLength + std::fabs(std::cos(yaw)) * kCarHalfWidth + 0.8 * r;

    // The flight, in the same doubles and the same order of operations at
    // every point, wherever it is computed.
    const double px = p.X, py = p.Y, pz = p.Z, vx = v.X, vy = v.Y, vz = v.Z;
    auto ballY = [=](double tau) { return py + vy * tau; };
    auto ballZ = [=](double tau) { return pz + vz * tau + 0.5 * kGravity * tau * tau; };
    const double lineY = kGoalLineY + kLineMargin;

    // The flight it can still meet ends at the first point past the line (a
    // touch there rarely turns it out) or down at the floor.
    const std::vector<double>& times = flightTimes();
    std::size_t end = 0;
    while (end < times.size() && !(ballY(times[end]) < lineY || ballZ(times[end]) < r)) ++end;

    // Latest first, so a point replaces the best only with strictly more
    // time to spare: of equals, the latest stays. Time to spare is
    // tau - max(drive, rise), a rounded difference that cannot exceed
    // tau - rise, nor tau (both times are >= 0), nor be NaN and win.
    double bestSlack = -kInfinity;
    bool found = false;
    for (std::size_t i = end; i-- > 0;) {
        const double tau = times[i];
        // Every earlier point is sooner still: none can have more to spare.
        if (found && tau <= bestSlack) break;
        const double by = ballY(tau);
        if (by > kGoalLineY + kFarthestOut) continue;
        const double bz = ballZ(tau);
        const double bx = px + vx * tau + reach.errorX;
        const double height = bz + reach.errorZ;
        const double lift = height - r > kCarHeight / 2.0 ? height - kCarHeight / 2.0 : 0.0;
        const double rise = jumpSeconds(lift);
        if (found && tau - rise <= bestSlack) continue;
        const double carY = by - reachY;
        const double distance = std::hypot(bx - view.carLocation.X, carY - view.carLocation.Y);
        const double slack = tau - std::max(driveSeconds(distance, reach.accel, reach.topSpeed), rise);
        if (found ? slack > bestSlack : slack >= bestSlack) {
            found = true;
            bestSlack = slack;
            best.groundX = bx;
            best.groundY = carY;
            best.contactAt = view.seconds + tau;
            best.firstJumpAt = lift > 0.0 && std::isfinite(rise) ? best.contactAt - rise : -1.0;
            best.secondJumpAt = lift > kJumpRise && best.firstJumpAt >= 0.0 ? best.firstJumpAt + kJumpTop : -1.0;
        }
    }
    return best;
}

}  // namespace sim
