// The first point of a shot's flight the keeper can reach in time, driving and jumping.
#include "sim/keeper_plan.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "sim/car_facing.h"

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

// The first of `count` points at which `reached` holds, for a `reached`
// that, once it holds, holds at every later point.
template <typename Reached>
std::size_t firstReached(std::size_t count, Reached reached) {
    std::size_t low = 0, high = count;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (reached(mid)) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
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
    const Facing& facing = facingOf(view.carRotation);
    const double reachY = std::fabs(facing.sin) * kCarHalfLength + std::fabs(facing.cos) * kCarHalfWidth + 0.8 * r;

    // The flight, in the same doubles and the same order of operations at
    // every point, wherever it is computed.
    const double px = p.X, py = p.Y, pz = p.Z, vx = v.X, vy = v.Y, vz = v.Z;
    auto ballY = [=](double tau) { return py + vy * tau; };
    auto ballZ = [=](double tau) { return pz + vz * tau + 0.5 * kGravity * tau * tau; };
    const double lineY = kGoalLineY + kLineMargin;
    auto liftFor = [=](double height) { return height - r > kCarHeight / 2.0 ? height - kCarHeight / 2.0 : 0.0; };

    // The flight it can still meet ends at the first point past the line (a
    // touch there rarely turns it out) or down at the floor, found without
    // computing every point before it, to the same point:
    // - py + vy * tau, rounded, never rises with tau when vy <= 0 (nor falls
    //   when vy > 0), so "past the line" is found by bisection;
    // - the height is a parabola opening down: between two points the exact
    //   height is at least the lower of theirs, and the rounded one is within
    //   `slop` of the exact one. So points between two whose rounded heights
    //   are 3 slop over the floor cannot be under it; bisection finds such a
    //   point as late as it can, and the points after it are looked at one by one.
    const std::vector<double>& times = flightTimes();
    const std::size_t pastLine = vy > 0.0 ? (ballY(times[0]) < lineY ? 0 : times.size())
                                          : firstReached(times.size(), [&](std::size_t i) { return ballY(times[i]) < lineY; });
    std::size_t end = 0;
    const double scale = std::fabs(pz) + std::fabs(vz) * kPlanHorizon + -0.5 * kGravity * kPlanHorizon * kPlanHorizon;
    const double slop = scale * 1e-12;  // the rounding of ballZ's five operations is under 1e-15 of `scale`
    const double clearOfFloor = r + 3.0 * slop;
    auto clear = [&](std::size_t i) { return ballZ(times[i]) >= clearOfFloor; };
    if (pastLine > 0 && std::isfinite(scale) && std::isfinite(r) && clear(0)) {
        if (clear(pastLine - 1)) {
            end = pastLine;
        } else {
            std::size_t low = 0, high = pastLine - 1;  // clear(low), not clear(high)
            while (high - low > 1) {
                const std::size_t mid = low + (high - low) / 2;
                (clear(mid) ? low : high) = mid;
            }
            end = low + 1;
        }
    }
    while (end < pastLine && !(ballZ(times[end]) < r)) ++end;
    // Points farther up the field than it goes are not weighed; coming at
    // the goal, the ball is there before some point and never after it.
    const double farY = kGoalLineY + kFarthestOut;
    const std::size_t near = vy > 0.0 ? 0 : firstReached(end, [&](std::size_t i) { return !(ballY(times[i]) > farY); });

    // Latest first, so a point replaces the best only with strictly more
    // time to spare: of equals, the latest stays. Time to spare is
    // tau - max(drive, rise), a rounded difference that cannot exceed
    // tau - rise, nor tau (both times are >= 0), nor be NaN and win.
    // The rise never falls as the height grows, rounded as it is (its two
    // jumps meet at kJumpTop, and its root's argument is 0 at kJumpRise, never
    // less), and over the points left the height is at least the lower of the
    // first one's and the present one's, less the slop: so when even that
    // height needs too long a jump, no earlier point can win.
    const double heightSlop = (scale + std::fabs(reach.errorZ)) * 1e-12;
    const double firstHeight = near < end ? ballZ(times[near]) + reach.errorZ : 0.0;
    double bestSlack = -kInfinity;
    bool found = false;
    for (std::size_t i = end; i-- > near;) {
        const double tau = times[i];
        // Every earlier point is sooner still: none can have more to spare.
        if (found && tau <= bestSlack) break;
        const double by = ballY(tau);
        if (by > farY) continue;
        const double bz = ballZ(tau);
        const double bx = px + vx * tau + reach.errorX;
        const double height = bz + reach.errorZ;
        const double lift = liftFor(height);
        const double rise = jumpSeconds(lift);
        if (found && tau - rise <= bestSlack) {
            const double lowest = std::min(firstHeight, height) - 3.0 * heightSlop;
            if (tau - jumpSeconds(liftFor(lowest)) <= bestSlack) break;
            continue;
        }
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
