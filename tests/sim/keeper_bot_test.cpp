// The keeper bot against single shots, in a world without the plugin.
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

TEST(KeeperBot, DrawsFromItsOwnGeneratorNeverFromRand) {
    std::srand(42);
    const int first = std::rand();
    std::srand(42);
    for (std::uint64_t seed = 0; seed < 4; ++seed) faceShot(0.5, seed, {0, -1900, 200}, {500, -5120, 300}, 1300);
    EXPECT_EQ(std::rand(), first);
}

}  // namespace
