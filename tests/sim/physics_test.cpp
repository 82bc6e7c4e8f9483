// The simulated world: shots fly through their aim points, balls wait for
// their kickoff, cars jump and turn balls back, the clock shows whole ms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/world.h"
#include "sim/ballistic_shot.h"
#include "sim/field.h"
#include "sim/frame_clock.h"
#include "sim/physics.h"

namespace {

struct ShotCase {
    const char* name;
    Vector start;
    Vector target;
    float speed;
};

class BallisticShot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(BallisticShot, ReachesTheTargetAfterTheDistanceOverTheSpeed) {
    const auto& c = GetParam();
    const Vector v = sim::ballisticShot(c.start, c.target, c.speed);
    const double t = sim::ballisticFlightSeconds(c.start, c.target, c.speed);
    const double dx = double{c.target.X} - c.start.X, dy = double{c.target.Y} - c.start.Y, dz = double{c.target.Z} - c.start.Z;
    EXPECT_NEAR(t, std::sqrt(dx * dx + dy * dy + dz * dz) / c.speed, 1e-9);
    EXPECT_NEAR(c.start.X + v.X * t, c.target.X, 0.5);
    EXPECT_NEAR(c.start.Y + v.Y * t, c.target.Y, 0.5);
    EXPECT_NEAR(c.start.Z + v.Z * t + 0.5 * sim::kGravity * t * t, c.target.Z, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, BallisticShot,
    ::testing::Values(ShotCase{"straight", {0, -1900, 100}, {0, -5120, 100}, 1454},
                      ShotCase{"top_corner", {-892, -1900, 91}, {801, -5120, 551}, 1165},
                      ShotCase{"low_from_high", {500, -1900, 412}, {-700, -5120, 91}, 1999},
                      ShotCase{"slow", {0, -1900, 100}, {0, -5120, 100}, 300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BallisticShot, GivesNoVelocityWhenThereIsNoFlight) {
    const Vector start{0, -1900, 100}, target{0, -5120, 100};
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float speed : {0.0f, -100.0f, nan, inf, 1e-30f}) {
        EXPECT_EQ(sim::ballisticShot(start, target, speed), Vector{}) << speed;
    }
    EXPECT_EQ(sim::ballisticShot(start, start, 1000.0f), Vector{});
    EXPECT_EQ(sim::ballisticShot({nan, 0, 0}, target, 1000.0f), Vector{});
}

// A world with the ball staged and no car in the way.
host::World emptyField(Vector ballAt) {
    host::World world;
    world.carCount = 0;
    world.ball.location = ballAt;
    return world;
}

TEST(Physics, AFiredShotCrossesTheGoalLineAtItsAimPointAndIsInOnce) {
    const Vector start{-600, -1900, 200}, target{700, -5120, 480};
    host::World world = emptyField(start);
    world.ball.velocity = sim::ballisticShot(start, target, 1300.0f);
    sim::Physics physics(1.0 / 120.0);

    int entered = 0;
    Vector before = world.ball.location;
    for (int frame = 0; frame < 600 && world.ball.location.Y > target.Y; ++frame) {
        before = world.ball.location;
        entered += physics.step(world).ballEntered ? 1 : 0;
    }
    ASSERT_LE(world.ball.location.Y, target.Y);
    const double k = (before.Y - target.Y) / (double{before.Y} - world.ball.location.Y);
    EXPECT_NEAR(before.X + k * (world.ball.location.X - before.X), target.X, 1.0);
    EXPECT_NEAR(before.Z + k * (world.ball.location.Z - before.Z), target.Z, 1.0);
    for (int frame = 0; frame < 240; ++frame) entered += physics.step(world).ballEntered ? 1 : 0;
    EXPECT_EQ(entered, 1);
    // Kept inside the goal.
    EXPECT_GE(world.ball.location.Y, sim::kGoalLineY - sim::kGoalDepth);
    EXPECT_LE(std::fabs(world.ball.location.X), sim::kGoalHalfWidth);
}

TEST(Physics, AResetBallWaitsInTheAirUntilItIsGivenAVelocity) {
    host::World world = emptyField({10, -1900, 300});
    sim::Physics physics(1.0 / 120.0);
    for (int frame = 0; frame < 120; ++frame) physics.step(world);
    EXPECT_EQ(world.ball.location, (Vector{10, -1900, 300}));

    world.ball.velocity = {0, 0, 1};
    for (int frame = 0; frame < 600; ++frame) physics.step(world);
    EXPECT_NEAR(world.ball.location.Z, world.ball.radius, 1e-3) << "it fell and settled on the floor";
}

TEST(Physics, AJumpLiftsTheCarAndASecondPressLiftsItAgain) {
    auto highest = [](bool second) {
        host::World world;
        world.ballPresent = false;
        world.playerCar().location = {0, -5000, 0};
        sim::Physics physics(1.0 / 120.0);
        float top = 0.0f;
        for (int frame = 0; frame < 360; ++frame) {
            world.vehicleInput = {};
            // Held for several frames: only the press counts.
            world.vehicleInput.Jump = frame < 10 || (second && frame >= 60 && frame < 70) ? 1 : 0;
            physics.step(world);
            top = std::max(top, world.playerCar().location.Z);
        }
        EXPECT_EQ(world.playerCar().location.Z, 0.0f) << "landed";
        return top;
    };
    const double rise = double{sim::kJumpSpeed} * sim::kJumpSpeed / (-2.0 * sim::kGravity);
    EXPECT_NEAR(highest(false), rise, 3.0);
    EXPECT_GT(highest(true), rise * 1.5);
}

TEST(Physics, ACarInTheWayTurnsTheShotBackWithOneTouch) {
    const Vector start{0, -1900, 150}, target{0, -5120, 150};
    host::World world;
    world.ball.location = start;
    world.ball.velocity = sim::ballisticShot(start, target, 1400.0f);
    // Held in the air, facing the field, its face level with the ball as the ball gets there.
    const float carY = -4900.0f;
    const double t = (start.Y - carY) / -double{world.ball.velocity.Y};
    const float carZ = static_cast<float>(start.Z + world.ball.velocity.Z * t + 0.5 * sim::kGravity * t * t) - sim::kCarHeight / 2;
    world.playerCar().rotation = {0, 16384, 0};
    sim::Physics physics(1.0 / 120.0);
    int touches = 0, entered = 0;
    for (int frame = 0; frame < 600 && touches == 0; ++frame) {
        world.playerCar().location = {0, carY, carZ};
        world.playerCar().velocity = {};
        const auto report = physics.step(world);
        touches += report.touches;
        entered += report.ballEntered ? 1 : 0;
    }
    for (int frame = 0; frame < 240; ++frame) {
        const auto report = physics.step(world);
        touches += report.touches;
        entered += report.ballEntered ? 1 : 0;
    }
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(entered, 0);
    EXPECT_GT(world.ball.location.Y, carY) << "the ball went back out";
}

TEST(FrameClock, ShowsEachFrameTheWholeMillisecondsOfItsExactTime) {
    for (int hz : {20, 60, 120, 144, 240, 1000}) {
        const sim::FrameClock clock(1767225600000.0, hz);
        for (std::int64_t frame : {0LL, 1LL, 7LL, 119LL, 120LL, 12345LL, 1000000LL}) {
            const double shown = clock.at(frame) - 1767225600000.0;
            const double exact = static_cast<double>(frame) * 1000.0 / hz;
            EXPECT_EQ(shown, std::floor(shown)) << hz << " " << frame;
            EXPECT_LE(shown, exact) << hz << " " << frame;
            EXPECT_GT(shown, exact - 1.0) << hz << " " << frame;
        }
    }
}

TEST(GoalZones, NameAimPointsAsTheKeeperSeesThem) {
    EXPECT_EQ(sim::zoneOf({600, -5120, 500}), 0);   // +X: the keeper's left
    EXPECT_EQ(sim::zoneOf({0, -5120, 500}), 1);
    EXPECT_EQ(sim::zoneOf({-600, -5120, 500}), 2);
    EXPECT_EQ(sim::zoneOf({600, -5120, 100}), 3);
    EXPECT_EQ(sim::zoneOf({0, -5120, 100}), 4);
    EXPECT_EQ(sim::zoneOf({-600, -5120, 100}), 5);
    EXPECT_EQ(sim::zoneOf({1000, -5120, 100}), -1);
    EXPECT_EQ(sim::zoneOf({0, -5120, 700}), -1);
    EXPECT_STREQ(sim::kZones[0].name, "top left");
}

}  // namespace
