// The keeper bot against single shots, and against shots that got away, in a
// world without the plugin.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/world.h"
#include "sim/ballistic_shot.h"
#include "sim/keeper_bot.h"
#include "sim/physics.h"

namespace {

struct Faced {
    int touches = 0;
    bool entered = false;
    bool turnedBack = false;
};

// One shot at the goal with the car on its default spawn, the bot driving.
Faced faceShot(double skill, std::uint64_t seed, Vector start, Vector target, float speed) {
    host::World world;
    world.playerCar().location = {0, -5560, 0};
    world.playerCar().rotation = {0, 16380, 0};
    world.ball.location = start;
    world.ball.velocity = sim::ballisticShot(start, target, speed);
    sim::Physics physics(1.0 / 120.0);
    sim::KeeperBot keeper(skill, seed);
    Faced faced;
    for (int frame = 0; frame < 600; ++frame) {
        world.vehicleInput = keeper.decide(sim::botView(world, physics, frame / 120.0));
        const auto report = physics.step(world);
        faced.touches += report.touches;
        faced.entered = faced.entered || report.ballEntered;
        if (faced.touches > 0 && world.ball.velocity.Y > 0.0f) faced.turnedBack = true;
    }
    return faced;
}

TEST(KeeperBot, ASharpKeeperTurnsBackShotsItCanReach) {
    struct Case { Vector start, target; float speed; };
    const Case cases[] = {
        {{0, -1900, 100}, {0, -5120, 100}, 1454},      // low, straight at it
        {{-800, -1900, 300}, {600, -5120, 150}, 1250},  // low, across the goal
        {{300, -1900, 200}, {-100, -5120, 420}, 1300},  // high, near the middle
    };
    for (const auto& c : cases) {
        const Faced faced = faceShot(1.0, 1, c.start, c.target, c.speed);
        EXPECT_GE(faced.touches, 1) << c.target.X << "," << c.target.Z;
        EXPECT_TRUE(faced.turnedBack) << c.target.X << "," << c.target.Z;
        EXPECT_FALSE(faced.entered) << c.target.X << "," << c.target.Z;
    }
}

TEST(KeeperBot, AKeeperWithoutSkillMissesAFastShotToTheFarTopCorner) {
    const Faced faced = faceShot(0.0, 1, {892, -1900, 91}, {-801, -5120, 551}, 1999);
    EXPECT_EQ(faced.touches, 0);
    EXPECT_TRUE(faced.entered);
}

struct Cleared {
    int touches = 0;
    bool clearingAtTouch = false;
    double touchedAt = -1.0;  // seconds
    Vector carAtEnd{};
};

// A ball that got away, the shot still open until the first touch (as the
// drill leaves it), the car where the drill spawns it, the bot driving.
Cleared faceLostBall(Vector ballAt, Vector ballVelocity, bool shotOpen, Vector carAt = {0, -5560, 0}) {
    host::World world;
    world.playerCar().location = carAt;
    world.playerCar().rotation = {0, 16384, 0};
    world.ball.location = ballAt;
    world.ball.velocity = ballVelocity;
    sim::Physics physics(1.0 / 120.0);
    sim::KeeperBot keeper(0.5, 3);
    Cleared seen;
    for (int frame = 0; frame < 120 * 30; ++frame) {
        sim::BotView view = sim::botView(world, physics, frame / 120.0);
        view.shotOpen = shotOpen && seen.touches == 0;
        world.vehicleInput = keeper.decide(view);
        const auto report = physics.step(world);
        if (report.touches > 0 && seen.touches == 0) {
            seen.clearingAtTouch = keeper.clearing();
            seen.touchedAt = frame / 120.0;
        }
        seen.touches += report.touches;
    }
    seen.carAtEnd = world.playerCar().location;
    return seen;
}

TEST(KeeperBot, DrivesToAShotThatGotAwayAndTouchesIt) {
    struct Case { const char* name; Vector at, velocity; Vector carAt; };
    const Case cases[] = {
        {"stopped up the field", {1500, -2500, 91.25f}, {0, 0, 0}, {0, -5560, 0}},
        {"rolling away from the goal", {-600, -4200, 91.25f}, {200, 700, 0}, {0, -5560, 0}},
        {"off the wall above the goal", {300, -5028, 700}, {0, 500, -300}, {0, -5560, 0}},
        {"against the end wall beside the goal", {-2500, -5028.75f, 91.25f}, {0, 0, 0}, {0, -5560, 0}},
        {"in a corner", {4004, -5028, 91.25f}, {0, 0, 0}, {0, -5560, 0}},
        {"waiting in the air where it was staged", {-500, -1900, 412}, {0, 0, 0}, {0, -5560, 0}},
        {"up the field, the car out of its goal", {0, 0, 91.25f}, {0, -30, 0}, {-2000, -3000, 0}},
    };
    for (const auto& c : cases) {
        const Cleared seen = faceLostBall(c.at, c.velocity, true, c.carAt);
        EXPECT_GE(seen.touches, 1) << c.name;
        EXPECT_TRUE(seen.clearingAtTouch) << c.name;
        EXPECT_LT(seen.touchedAt, 15.0) << c.name;
    }
}

TEST(KeeperBot, LeavesABallAloneWhenNoShotIsOpen) {
    // Between shots, or once the drill has counted one, the ball is not the bot's business.
    const Cleared seen = faceLostBall({1500, -2500, 91.25f}, {0, 0, 0}, false);
    EXPECT_EQ(seen.touches, 0);
    EXPECT_NEAR(seen.carAtEnd.X, 0.0f, 5.0f);
    EXPECT_LT(seen.carAtEnd.Y, -5000.0f) << "it stayed in its goal";
}

TEST(KeeperBot, DrawsFromItsOwnGeneratorNeverFromRand) {
    std::srand(42);
    const int first = std::rand();
    std::srand(42);
    for (std::uint64_t seed = 0; seed < 4; ++seed) faceShot(0.5, seed, {0, -1900, 200}, {500, -5120, 300}, 1300);
    EXPECT_EQ(std::rand(), first);
}

}  // namespace
