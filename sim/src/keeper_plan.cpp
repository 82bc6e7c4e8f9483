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
// The latest point, along the field, it plans to meet a ball at, and the farthest up the field.
inline constexpr double kLatestY = kGoalLineY + kLineMargin;
inline constexpr double kFarthestY = kGoalLineY + kFarthestOut;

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

namespace {

// Where the car waits when no point of the flight can be met: on the guard
// spot, across from the ball, inside the posts.
MeetingPlan guardPlan(const BotView& view) {
    const Vector p = view.ballLocation;
    MeetingPlan plan;
    plan.groundX = std::clamp(double{p.X}, double{-kGoalHalfWidth + kCarHalfWidth}, double{kGoalHalfWidth - kCarHalfWidth});
    plan.groundY = kGuardY;
    return plan;
}

// The car meets the ball with the face it turns to the field, lifted so
// that the face is level with the ball: a roof under the ball only bumps it
// up and lets it go on in. This is how far in front of the car's centre,
// along the field, the ball is then.
double faceReach(const BotView& view) {
    const double r = view.ballRadius;
    const Facing& facing = facingOf(view.carRotation);
    return std::fabs(facing.sin) * kCarHalfLength + std::fabs(facing.cos) * kCarHalfWidth + 0.8 * r;
}

// The flight, in the same doubles and the same order of operations at every
// point, wherever it is computed.
struct Flight {
    double r, px, py, pz, vx, vy, vz;

    explicit Flight(const BotView& view)
        : r(view.ballRadius),
          px(view.ballLocation.X),
          py(view.ballLocation.Y),
          pz(view.ballLocation.Z),
          vx(view.ballVelocity.X),
          vy(view.ballVelocity.Y),
          vz(view.ballVelocity.Z) {}

    double x(double tau) const { return px + vx * tau; }
    double y(double tau) const { return py + vy * tau; }
    double z(double tau) const { return pz + vz * tau + 0.5 * kGravity * tau * tau; }
    // How high the car's roof must rise to put its face level with a ball at `height`.
    double liftFor(double height) const { return height - r > kCarHeight / 2.0 ? height - kCarHeight / 2.0 : 0.0; }
    // At least the size of any height the flight takes over the horizon.
    double heightScale() const {
        return std::fabs(pz) + std::fabs(vz) * kPlanHorizon + -0.5 * kGravity * kPlanHorizon * kPlanHorizon;
    }
};

// The first point past the line (a touch there rarely turns it out): py + vy
// * tau, rounded, never rises with tau when vy <= 0 (nor falls when vy > 0),
// so it is found by bisection.
std::size_t firstPastLine(const Flight& flight, const std::vector<double>& times) {
    if (flight.vy > 0.0) return flight.y(times[0]) < kLatestY ? 0 : times.size();
    return firstReached(times.size(), [&](std::size_t i) { return flight.y(times[i]) < kLatestY; });
}

// The last of the points before `high` at which `clear` holds, for `clear`
// holding at the first and not at `high`.
template <typename Clear>
std::size_t lastClear(std::size_t high, Clear clear) {
    std::size_t low = 0;  // clear(low), not clear(high)
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        (clear(mid) ? low : high) = mid;
    }
    return low;
}

// The first point before `pastLine` down at the floor, or `pastLine`. The
// height is a parabola opening down: between two points the exact height is
// at least the lower of theirs, and the rounded one is within `slop` of the
// exact one. So points between two whose rounded heights are 3 slop over the
// floor cannot be under it; bisection finds such a point as late as it can,
// and the points after it are looked at one by one.
std::size_t firstAtFloor(const Flight& flight, const std::vector<double>& times, std::size_t pastLine, double scale) {
    const double slop = scale * 1e-12;  // the rounding of Flight::z's five operations is under 1e-15 of `scale`
    const double clearOfFloor = flight.r + 3.0 * slop;
    auto clear = [&](std::size_t i) { return flight.z(times[i]) >= clearOfFloor; };
    std::size_t end = 0;
    if (pastLine > 0 && std::isfinite(scale) && std::isfinite(flight.r) && clear(0)) {
        end = clear(pastLine - 1) ? pastLine : lastClear(pastLine - 1, clear) + 1;
    }
    while (end < pastLine && !(flight.z(times[end]) < flight.r)) ++end;
    return end;
}

// Points farther up the field than it goes are not weighed; coming at the
// goal, the ball is there before some point and never after it.
std::size_t firstNearEnough(const Flight& flight, const std::vector<double>& times, std::size_t end) {
    if (flight.vy > 0.0) return 0;
    return firstReached(end, [&](std::size_t i) { return !(flight.y(times[i]) > kFarthestY); });
}

// The points weighed latest first, so a point replaces the best only with
// strictly more time to spare: of equals, the latest stays. Time to spare is
// tau - max(drive, rise), a rounded difference that cannot exceed tau - rise,
// nor tau (both times are >= 0), nor be NaN and win.
// The rise never falls as the height grows, rounded as it is (its two jumps
// meet at kJumpTop, and its root's argument is 0 at kJumpRise, never less),
// and over the points left the height is at least the lower of the first
// one's and the present one's, less the slop: so when even that height needs
// too long a jump, no earlier point can win.
class LatestFirst {
public:
    LatestFirst(const BotView& view, const KeeperReach& reach, const Flight& flight, double scale, double firstHeight)
        : view_(view),
          reach_(reach),
          flight_(flight),
          reachY_(faceReach(view)),
          heightSlop_((scale + std::fabs(reach.errorZ)) * 1e-12),
          firstHeight_(firstHeight),
          best_(guardPlan(view)) {}

    // Weighs the point `tau` ahead; false when neither it nor any earlier
    // point can beat the best found.
    bool weigh(double tau) {
        // Every earlier point is sooner still: none can have more to spare.
        if (found_ && tau <= bestSlack_) return false;
        const double by = flight_.y(tau);
        if (by > kFarthestY) return true;
        const double bz = flight_.z(tau);
        const double bx = flight_.x(tau) + reach_.errorX;
        const double height = bz + reach_.errorZ;
        const double lift = flight_.liftFor(height);
        const double rise = jumpSeconds(lift);
        if (found_ && tau - rise <= bestSlack_) return !noEarlierWins(tau, height);
        const double carY = by - reachY_;
        const double distance = std::hypot(bx - view_.carLocation.X, carY - view_.carLocation.Y);
        const double slack = tau - std::max(driveSeconds(distance, reach_.accel, reach_.topSpeed), rise);
        if (found_ ? slack > bestSlack_ : slack >= bestSlack_) take(tau, slack, bx, carY, lift, rise);
        return true;
    }

    const MeetingPlan& best() const { return best_; }

private:
    // Whether even the lowest height left needs too long a jump to win.
    bool noEarlierWins(double tau, double height) const {
        const double lowest = std::min(firstHeight_, height) - 3.0 * heightSlop_;
        return tau - jumpSeconds(flight_.liftFor(lowest)) <= bestSlack_;
    }

    void take(double tau, double slack, double bx, double carY, double lift, double rise) {
        found_ = true;
        bestSlack_ = slack;
        best_.groundX = bx;
        best_.groundY = carY;
        best_.contactAt = view_.seconds + tau;
        best_.firstJumpAt = lift > 0.0 && std::isfinite(rise) ? best_.contactAt - rise : -1.0;
        best_.secondJumpAt = lift > kJumpRise && best_.firstJumpAt >= 0.0 ? best_.firstJumpAt + kJumpTop : -1.0;
    }

    const BotView& view_;
    const KeeperReach& reach_;
    const Flight& flight_;
    const double reachY_;
    const double heightSlop_;
    const double firstHeight_;
    MeetingPlan best_;
    double bestSlack_ = -kInfinity;
    bool found_ = false;
};

}  // namespace

MeetingPlan planMeeting(const BotView& view, const KeeperReach& reach) {
    const Flight flight(view);
    const std::vector<double>& times = flightTimes();
    // The flight it can still meet ends at the first point past the line or
    // down at the floor, found without computing every point before it, to
    // the same point.
    const std::size_t pastLine = firstPastLine(flight, times);
    const double scale = flight.heightScale();
    const std::size_t end = firstAtFloor(flight, times, pastLine, scale);
    const std::size_t near = firstNearEnough(flight, times, end);

    const double firstHeight = near < end ? flight.z(times[near]) + reach.errorZ : 0.0;
    LatestFirst weighing(view, reach, flight, scale, firstHeight);
    for (std::size_t i = end; i-- > near;) {
        if (!weighing.weigh(times[i])) break;
    }
    return weighing.best();
}

}  // namespace sim
