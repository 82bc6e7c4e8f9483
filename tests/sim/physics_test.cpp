// The simulated world: shots fly through their aim points, balls wait for
// their kickoff, cars jump and turn balls back, the clock shows whole ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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
    const sim::ShotSolution shot = sim::solveShot(c.start, c.target, c.speed);
    const Vector v = shot.velocity;
    const double t = shot.seconds;
    const double dx = double{c.target.X} - c.start.X, dy = double{c.target.Y} - c.start.Y, dz = double{c.target.Z} - c.start.Z;
    EXPECT_FALSE(shot.slowest);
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
                      ShotCase{"slow_and_low", {0, -1900, 100}, {0, -5120, 100}, 800},
                      ShotCase{"across_the_field", {-3000, 2000, 200}, {2500, -1000, 300}, 1800}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BallisticShot, GivesNoVelocityWhenThereIsNoFlight) {
    const Vector start{0, -1900, 100}, target{0, -5120, 100};
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float speed : {nan, inf, -inf, 1e12f}) {
        EXPECT_EQ(sim::ballisticShot(start, target, speed), Vector{}) << speed;
    }
    EXPECT_EQ(sim::ballisticShot(start, start, 1000.0f), Vector{});
    EXPECT_EQ(sim::ballisticShot({nan, 0, 0}, target, 1000.0f), Vector{});
    EXPECT_EQ(sim::ballisticShot(start, {0, -5120, inf}, 1000.0f), Vector{});
}

// Below the slowest arc the arena takes, every speed flies that arc: the
// shot a speed of 0 asks for is the same as one just too slow.
TEST(BallisticShot, ASpeedTooLowForTheArenaFliesTheSlowestArc) {
    struct Case { Vector start, target; };
    const Case cases[] = {
        {{0, -1900, 412}, {0, -5120, 551}},     // top: the crossbar bounds it
        {{-892, -1900, 91}, {801, -5120, 551}},
        {{0, -1900, 91}, {0, -5120, 91}},       // bottom: the ceiling does
        {{0, 0, 91}, {0, 3000, 91}},            // no goal: the ceiling alone
    };
    for (const auto& c : cases) {
        const sim::ShotSolution slowest = sim::solveShot(c.start, c.target, 0.0f);
        ASSERT_TRUE(slowest.slowest) << c.target.Y;
        ASSERT_TRUE(std::isfinite(slowest.longestSeconds));
        EXPECT_EQ(slowest.seconds, slowest.longestSeconds);
        EXPECT_NE(slowest.velocity, Vector{});
        for (float speed : {-100.0f, 1e-30f, 1.0f, 300.0f}) {
            const sim::ShotSolution shot = sim::solveShot(c.start, c.target, speed);
            EXPECT_TRUE(shot.slowest) << speed;
            EXPECT_EQ(shot.velocity, slowest.velocity) << speed;
        }
        // Just faster than the slowest arc: as asked.
        const double dx = double{c.target.X} - c.start.X, dy = double{c.target.Y} - c.start.Y,
                     dz = double{c.target.Z} - c.start.Z;
        const auto justFaster = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz) / slowest.longestSeconds * 1.01);
        EXPECT_FALSE(sim::solveShot(c.start, c.target, justFaster).slowest) << justFaster;
    }
}

// The drill's aim points at a zone's extremes, as it draws them for the
// default ball (the zone's bounds less the radius, truncated).
std::vector<Vector> extremeAimPoints(const sim::GoalZone& zone) {
    const float r = host::kDefaultBallRadius;
    const auto lo = [&](float edge) { return static_cast<float>(static_cast<int>(edge + r)); };
    const auto hi = [&](float edge) { return static_cast<float>(static_cast<int>(edge - r)); };
    std::vector<Vector> points;
    for (float x : {lo(zone.minX), hi(zone.maxX)}) {
        for (float z : {lo(zone.minZ), hi(zone.maxZ)}) points.push_back({x, sim::kGoalLineY, z});
    }
    return points;
}

struct Crossing {
    bool crossed = false;          // the centre reached the goal-line plane
    Vector atLine{};               // where, between the frames around it
    bool leadSeen = false;
    Vector atLead{};               // the centre in the first frame with the front of the ball past the plane
    double worstOffFlight = 0.0;   // farthest from free flight before the crossing
    float highest = 0.0f;
    bool whollyIn = false;          // the drill's goal test held at some frame
    bool inAtTheEnd = false;       // and still held seconds later
};

// Flies the shot the world generates in a world with no car in the way.
Crossing flyShot(Vector start, Vector target, float speed) {
    host::World world;
    world.carCount = 0;
    world.ball.location = start;
    world.ball.velocity = sim::ballisticShot(start, target, speed);
    const Vector v0 = world.ball.velocity;
    const double r = world.ball.radius;
    sim::Physics physics(1.0 / 120.0);
    Crossing seen;
    for (int frame = 1; frame <= 120 * 9; ++frame) {
        const Vector before = world.ball.location, velocity = world.ball.velocity;
        physics.step(world);
        const Vector p = world.ball.location;
        seen.highest = std::max(seen.highest, p.Z);
        if (!seen.crossed && p.Y <= sim::kGoalLineY) {
            // Where the frame before was heading, in free flight: once over
            // the line the ball is the net's.
            seen.crossed = true;
            const double tau = (double{before.Y} - sim::kGoalLineY) / -double{velocity.Y};
            seen.atLine = {static_cast<float>(before.X + velocity.X * tau), sim::kGoalLineY,
                           static_cast<float>(before.Z + velocity.Z * tau + 0.5 * sim::kGravity * tau * tau)};
        }
        if (!seen.crossed) {
            const double t = frame / 120.0;
            const double x = start.X + v0.X * t, y = start.Y + v0.Y * t, z = start.Z + v0.Z * t + 0.5 * sim::kGravity * t * t;
            seen.worstOffFlight = std::max({seen.worstOffFlight, std::fabs(p.X - x), std::fabs(p.Y - y), std::fabs(p.Z - z)});
        }
        if (!seen.leadSeen && p.Y - r < sim::kGoalLineY) {
            seen.leadSeen = true;
            seen.atLead = p;
        }
        if (p.Y + r < sim::kGoalLineY) seen.whollyIn = true;
    }
    seen.inAtTheEnd = world.ball.location.Y + r < sim::kGoalLineY;
    return seen;
}

// Every zone's extreme aim points, from the stage's extreme points, at the
// slowest and fastest speeds the drill asks for and some between: the ball
// flies free through its aim point, meets the goal-line plane under the
// crossbar (with the arc's clearance) and between the posts, and goes in.
TEST(BallisticShot, CarriesTheBallFromEveryStartToEveryAimPointIntoTheMouthClearOfTheFrame) {
    const Vector starts[] = {{-892, -1900, 91}, {892, -1900, 91}, {-892, -1900, 412}, {892, -1900, 412}, {0, -1900, 250}};
    const float speeds[] = {0.0f, 1.0f, 300.0f, 700.0f, 977.0f, 1300.0f, 1999.0f};
    const double r = host::kDefaultBallRadius;
    int cases = 0;
    for (const auto& zone : sim::kZones) {
        for (const Vector& target : extremeAimPoints(zone)) {
            for (const Vector& start : starts) {
                for (float speed : speeds) {
                    SCOPED_TRACE(::testing::Message() << zone.name << " aim (" << target.X << ", " << target.Z << ") from ("
                                                      << start.X << ", " << start.Z << ") at " << speed);
                    const Crossing seen = flyShot(start, target, speed);
                    ++cases;
                    ASSERT_TRUE(seen.crossed);
                    // The stage's lowest point and the lowest aim point sit a quarter unit
                    // into the floor; the floor lifts the ball by that much.
                    EXPECT_LT(seen.worstOffFlight, 1.0) << "the world deflected the ball on its way";
                    EXPECT_NEAR(seen.atLine.X, target.X, 1.0);
                    EXPECT_NEAR(seen.atLine.Z, target.Z, 1.0);
                    ASSERT_TRUE(seen.leadSeen);
                    EXPECT_LE(seen.atLead.Z, sim::kGoalHeight - sim::kArcClearance) << "at the crossbar";
                    EXPECT_LT(std::fabs(seen.atLead.X), sim::kGoalHalfWidth - sim::kArcClearance) << "at a post";
                    EXPECT_LE(seen.highest, sim::kCeiling - r);
                    EXPECT_TRUE(seen.whollyIn) << "the drill's goal test never held";
                    EXPECT_TRUE(seen.inAtTheEnd) << "the ball came back out";
                }
            }
        }
    }
    EXPECT_EQ(cases, 6 * 4 * 5 * 7);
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

// A goal's floor falls away into the net: a ball whose centre has crossed a
// goal line does not stop until it is wholly in, whichever way it rolls;
// one short of the line stays out.
TEST(Physics, ABallRollingOverAGoalLineGoesOnIntoTheNet) {
    struct Case { const char* name; float y; float speedY; bool in; };
    const float r = host::kDefaultBallRadius;
    const Case cases[] = {
        {"just over, creeping in", sim::kGoalLineY - 1.0f, -1.0f, true},
        {"just over, rolling out", sim::kGoalLineY - 5.0f, 30.0f, true},
        {"half in, nearly stopped", sim::kGoalLineY - r / 2, -0.5f, true},
        {"short of the line, creeping in", sim::kGoalLineY + 5.0f, -20.0f, false},
    };
    for (const auto& c : cases) {
        for (float side : {1.0f, -1.0f}) {  // the defended goal and the one at the other end
            host::World world = emptyField({300.0f, side * c.y, r});
            world.ball.velocity = {0.0f, side * c.speedY, 0.0f};
            sim::Physics physics(1.0 / 120.0);
            for (int frame = 0; frame < 120 * 10; ++frame) physics.step(world);
            const bool in = std::fabs(world.ball.location.Y) - r > sim::kFieldHalfLength;
            EXPECT_EQ(in, c.in) << c.name << ", side " << side << ", ends at Y " << world.ball.location.Y;
            EXPECT_LE(std::fabs(world.ball.location.Y), sim::kFieldHalfLength + sim::kGoalDepth) << c.name;
        }
    }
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
