// The keeper bot's choice each frame: wait, drive and jump to meet the shot, or clear a ball that stopped untouched.
#include "sim/keeper_bot.h"

#include <algorithm>
#include <cmath>

#include "sim/car_facing.h"
#include "sim/field.h"
#include "sim/physics.h"
#include "sim/planar_length.h"

namespace sim {

namespace {

inline constexpr double kSteerLag = 0.1;     // seconds in which it means to match a wanted speed
inline constexpr double kNoticeSpeed = 500.0;  // a ball faster than this at the goal is a shot
inline constexpr double kStillSpeed = 50.0;    // a ball slower than this has stopped, near enough

double clampUnit(double value) { return std::clamp(value, -1.0, 1.0); }

}  // namespace

BotView botView(const host::World& world, const Physics& physics, double seconds) {
    BotView view;
    view.seconds = seconds;
    view.ballPresent = world.ballPresent;
    view.ballLocation = world.ball.location;
    view.ballVelocity = world.ball.velocity;
    view.ballRadius = world.ball.radius;
    const host::Car& car = world.cars[0];
    view.carLocation = car.location;
    view.carVelocity = car.velocity;
    view.carRotation = car.rotation;
    view.carOnGround = physics.carOnGround(world);
    view.jumpsUsed = physics.jumpsUsed();
    return view;
}

KeeperBot::KeeperBot(double skill, std::uint64_t seed)
    : skill_(std::clamp(std::isfinite(skill) ? skill : 0.0, 0.0, 1.0)),
      reactionBase_(0.6 - 0.4 * skill_),
      accel_(1000.0 + 1000.0 * skill_),
      topSpeed_(900.0 + 1400.0 * skill_),
      misjudgement_(300.0 * (1.0 - skill_)),
      rng_(seed) {}

double KeeperBot::uniform() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }

bool KeeperBot::shotComing(const BotView& view) const {
    if (!view.ballPresent) return false;
    const Vector v = view.ballVelocity;
    const double speed = std::sqrt(double{v.X} * v.X + double{v.Y} * v.Y + double{v.Z} * v.Z);
    return v.Y < 0.0f && speed > kNoticeSpeed && view.ballLocation.Y + view.ballRadius >= kGoalLineY;
}

ControllerInput KeeperBot::decide(const BotView& view) {
    const ControllerInput input = choose(view);
    lastJump_ = input.Jump != 0;
    return input;
}

bool shotGotAway(const BotView& view) {
    // A centre over the line is the net's: the goal's floor takes the ball in.
    if (!view.shotOpen || !view.ballPresent || !(view.ballLocation.Y > kGoalLineY)) return false;
    const Vector v = view.ballVelocity;
    const double speed = std::sqrt(double{v.X} * v.X + double{v.Y} * v.Y + double{v.Z} * v.Z);
    return speed < kStillSpeed || v.Y >= 0.0f;
}

ControllerInput KeeperBot::clear(const BotView& view) const {
    const Vector p = view.ballLocation, v = view.ballVelocity;
    const double distance = std::hypot(p.X - view.carLocation.X, p.Y - view.carLocation.Y);
    // Heads for where a moving ball will be by the time it gets there, or
    // within the second; a stopped ball is where it is.
    const double lead = std::min(distance / topSpeed_, 1.0);
    ControllerInput input = driveTo(view, p.X + v.X * lead, p.Y + v.Y * lead);
    // Under a ball in the air, within reach of two jumps: jump, and again at
    // the top of the first.
    const double gap = p.Z - view.ballRadius - (view.carLocation.Z + kCarHeight);
    if (gap > 0.0 && gap < 2.0 * kJumpRise && distance < kCarHalfLength + view.ballRadius) {
        const bool first = view.carOnGround && view.jumpsUsed == 0;
        const bool second = !view.carOnGround && view.jumpsUsed == 1 && view.carVelocity.Z <= 0.0f;
        if (first || second) input.Jump = lastJump_ ? 0 : 1;
    }
    return input;
}

ControllerInput KeeperBot::choose(const BotView& view) {
    if (shotGotAway(view)) {
        mode_ = Mode::Clearing;
        jumping_ = false;
        return clear(view);
    }
    if (mode_ == Mode::Clearing) mode_ = Mode::Guard;
    if (mode_ == Mode::Guard) {
        if (!shotComing(view)) return driveTo(view, 0.0, kGuardY);
        mode_ = Mode::Reacting;
        reactAt_ = view.seconds + reactionBase_ + 0.2 * uniform();
        errorX_ = (2.0 * uniform() - 1.0) * misjudgement_;
        errorZ_ = (2.0 * uniform() - 1.0) * misjudgement_ * 0.6;
        jumping_ = false;
    }
    if (!shotComing(view)) {
        // Saved, scored, gone or deflected: back to the goal.
        mode_ = Mode::Guard;
        jumping_ = false;
        return driveTo(view, 0.0, kGuardY);
    }
    if (mode_ == Mode::Reacting) {
        if (view.seconds < reactAt_) return ControllerInput{};
        mode_ = Mode::Chasing;
    }

    if (jumping_ && view.carOnGround && view.seconds > plan_.firstJumpAt + 0.1) jumping_ = false;  // landed
    if (!jumping_) plan_ = planMeeting(view, {accel_, topSpeed_, errorX_, errorZ_});
    if (!jumping_ && plan_.firstJumpAt >= 0.0 && view.seconds >= plan_.firstJumpAt && view.carOnGround) {
        jumping_ = true;
    }
    if (!jumping_) return driveTo(view, plan_.groundX, plan_.groundY);

    ControllerInput input = driveTo(view, plan_.groundX, plan_.groundY);
    // A jump is a press after a release: press on the ground, let go, and
    // press again when the second jump is due.
    const bool secondDue = plan_.secondJumpAt >= 0.0 && view.seconds >= plan_.secondJumpAt;
    if ((view.carOnGround && view.jumpsUsed == 0) || (secondDue && view.jumpsUsed == 1)) {
        input.Jump = lastJump_ ? 0 : 1;
    }
    return input;
}

ControllerInput KeeperBot::driveTo(const BotView& view, double x, double y) const {
    ControllerInput input{};
    const double dx = x - view.carLocation.X, dy = y - view.carLocation.Y;
    const double distance = std::hypot(dx, dy);
    double wantX = 0.0, wantY = 0.0;
    if (distance > 2.0) {
        const double speed = std::min(topSpeed_, std::sqrt(2.0 * accel_ * distance));
        wantX = dx / distance * speed;
        wantY = dy / distance * speed;
    }
    double ax = (wantX - view.carVelocity.X) / kSteerLag;
    double ay = (wantY - view.carVelocity.Y) / kSteerLag;
    // Mostly between the two limits, which needs no hypot.
    if (!(surelyShorter(ax, ay, accel_) && surelyLonger(ax, ay, 1.0))) {
        const double accel = std::hypot(ax, ay);
        if (accel > accel_) {
            ax *= accel_ / accel;
            ay *= accel_ / accel;
        }
        if (accel < 1.0) return input;
    }
    const Facing& facing = facingOf(view.carRotation);
    const double fx = facing.cos, fy = facing.sin;
    input.Throttle = static_cast<float>(clampUnit((ax * fx + ay * fy) / kCarAccel));
    input.Steer = static_cast<float>(clampUnit((-ax * fy + ay * fx) / kCarAccel));
    return input;
}

}  // namespace sim
