// Car reset, goal-area clamp, input lock, ball staging, goal test and aim
// points, each checked against the World, the journal and the rand() draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>

#include "drill/shot_zone.h"
#include "drill/spawn_point.h"
#include "kit/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using testkit::EngineTest;
using testkit::opNames;
using testkit::opsNamed;

// The next n values of rand() after srand(seed), leaving the sequence
// re-seeded so the engine draws the same values.
std::vector<int> drawsFor(unsigned seed, int n) {
    std::srand(seed);
    std::vector<int> values;
    for (int i = 0; i < n; ++i) values.push_back(std::rand());
    std::srand(seed);
    return values;
}

using ResetCar = EngineTest;

TEST_F(ResetCar, FixedSpawnDrawsOnlyTheFireDelay) {
    host.world().playerCar().location = {300.0f, -3000.0f, 50.0f};
    host.world().playerCar().velocity = {10.0f, 20.0f, 30.0f};
    // Both flags start true, so finding them false afterwards proves that the reset cleared them.
    arrange([&](RunState& run) {
        run.ballTouched = true;
        run.shotResolved = true;
    });
    host.journal().clear();
    // Drawn right before the call because drawsFor re-seeds rand(); a draw in between would shift
    // the value the engine gets.
    const auto draws = drawsFor(41, 1);
    engine->resetCar();

    const double now = host.clock().now();
    EXPECT_EQ(run().carReadyAt, now + 750.0);
    // The remainder is 0 to 1500, so the delay is 500 to 2000 ms after the car is ready: a draw of
    // 1501 gives 500, a draw of 1500 gives 2000.
    EXPECT_EQ(run().fireAt, run().carReadyAt + (draws[0] % 1501 + 500));
    EXPECT_EQ(run().nextMoveAt, run().carReadyAt + 200.0);
    EXPECT_EQ(run().phase, ShotPhase::CarReadyWait);
    EXPECT_FALSE(run().ballTouched);
    EXPECT_FALSE(run().shotResolved);

    const auto& car = host.world().playerCar();
    EXPECT_EQ(car.location, (Vector{0.0f, -5560.0f, 0.0f}));
    EXPECT_EQ(car.rotation, (Rotator{0, 16380, 0}));
    EXPECT_EQ(car.velocity, Vector{});
    EXPECT_FALSE(host.world().ballPresent);
    EXPECT_EQ(host.world().totalGameBalls, 1);
    // ElementsAre pins the whole sequence, so an added, dropped or reordered host call fails here.
    // The ball count is set before the balls are destroyed, and the car's motion is cleared before
    // it is placed.
    EXPECT_THAT(opNames(journal()),
                ElementsAre("GameWrapper::GetGameEventAsServer", "ServerWrapper::SetTotalGameBalls",
                            "ServerWrapper::DestroyBalls", "GameEventWrapper::GetCars", "ArrayWrapper<CarWrapper>::Get",
                            "ActorWrapper::operator bool", "ActorWrapper::SetVelocity",
                            "ActorWrapper::SetAngularVelocity", "ActorWrapper::SetLocation",
                            "ActorWrapper::SetRotation"));
    EXPECT_EQ(std::get<std::int64_t>(opsNamed(journal(), host::Call::ServerSetTotalGameBalls)[0].args[0]), 1);
    EXPECT_EQ(std::get<bool>(opsNamed(journal(), host::Call::ActorSetAngularVelocity)[0].args[1]), false);
}

TEST_F(ResetCar, RandomSpawnDrawsTheRowBeforeTheFireDelay) {
    host.console().execute("enable_random_spawns 1");
    // With random spawns on, a reset takes two draws: the first picks the row, the second the
    // delay. Swapping them in the engine would keep both ranges valid but break the match with
    // this seed.
    const auto draws = drawsFor(1234, 2);
    engine->resetCar();
    const auto& spawn = spawnPoints[static_cast<std::size_t>(draws[0] % 7)];
    EXPECT_EQ(host.world().playerCar().location, spawn.location);
    EXPECT_EQ(host.world().playerCar().rotation, spawn.rotation);
    EXPECT_EQ(run().fireAt - run().carReadyAt, draws[1] % 1501 + 500);
}

TEST_F(ResetCar, EveryRowCanOccurAndEveryDelayIsInRange) {
    host.console().execute("enable_random_spawns 1");
    // Seeded once, outside the loop, so the 200 resets walk along one repeatable sequence instead
    // of repeating the same spawn.
    std::srand(9);
    std::set<std::tuple<float, float, int>> poses;
    for (int i = 0; i < 200; ++i) {
        engine->resetCar();
        const auto& car = host.world().playerCar();
        poses.insert({car.location.X, car.location.Y, car.rotation.Yaw});
        const double delay = run().fireAt - run().carReadyAt;
        EXPECT_GE(delay, 500.0);
        EXPECT_LE(delay, 2000.0);
        // The round trip through int changes nothing only when the delay is a whole number of
        // milliseconds.
        EXPECT_EQ(delay, static_cast<double>(static_cast<int>(delay)));
    }
    // The set drops repeated poses, so a size of 7 means that each row came up and that no two
    // rows share X, Y and yaw.
    EXPECT_EQ(poses.size(), 7u);
}

TEST(SpawnTable, HoldsSevenPosesMirroredAboutTheMiddle) {
    ASSERT_EQ(spawnPoints.size(), 7u);
    EXPECT_EQ(spawnPoints[0].location, (Vector{0.0f, -5560.0f, 0.0f}));
    EXPECT_EQ(spawnPoints[0].rotation.Yaw, 16380);
    // Row 0 is the middle pose and stands alone; the others form the mirrored pairs 1-2, 3-4 and
    // 5-6, hence the start at 1 and the step of 2.
    for (std::size_t row = 1; row < 7; row += 2) {
        const auto& a = spawnPoints[row];
        const auto& b = spawnPoints[row + 1];
        EXPECT_EQ(a.location.X, -b.location.X);
        EXPECT_EQ(a.location.Y, b.location.Y);
        // Mirroring reflects the yaw about the middle row's 16380, so a pair adds up to 32760.
        EXPECT_EQ(a.rotation.Yaw, 32760 - b.rotation.Yaw);
        // Checking one row of the pair is enough, as their Y values were just found equal. The
        // bound also lies behind the clamp limit of -4500, so the clamp leaves a freshly spawned
        // car where it is.
        EXPECT_LE(a.location.Y, -4965.0f);
    }
}

// The car is kept at Y = -4500 or below while the clamp is on.
using GoalAreaClamp = EngineTest;

TEST_F(GoalAreaClamp, PullsBackOnlyACarBeyondTheLimit) {
    struct Case {
        bool hold;
        float y;
        float expectedY;
    };
    // In order: just past the limit, far past it, exactly on it, behind it, and past it with the
    // clamp off.
    const Case cases[] = {
        {true, -4499.999f, -4500.0f}, {true, 0.0f, -4500.0f},     {true, -4500.0f, -4500.0f},
        {true, -5000.0f, -5000.0f},   {false, -4000.0f, -4000.0f},
    };
    // The drill is started before the fields are arranged, so whatever the start wrote to them is
    // replaced.
    engine->startDrill();
    for (const auto& c : cases) {
        arrange([&](RunState& run) {
            run.phase = ShotPhase::Pause;
            run.nextMoveAt = host.clock().now() + 1e9;  // the pause stays put
            run.holdCarInGoal = c.hold;
        });
        host.world().playerCar().location = {123.0f, c.y, 45.0f};
        host.journal().clear();
        tick();
        EXPECT_EQ(host.world().playerCar().location, (Vector{123.0f, c.expectedY, 45.0f})) << c.y;
        // A car within the limit must cause no SetLocation call at all, not even one that writes
        // back the same position; the case at exactly -4500 expects 0.
        EXPECT_EQ(opsNamed(journal(), host::Call::ActorSetLocation).size(), c.y != c.expectedY ? 1u : 0u) << c.y;
    }
}

TEST_F(GoalAreaClamp, SkipsATickWithoutACar) {
    engine->startDrill();
    arrange([&](RunState& run) {
        run.phase = ShotPhase::Pause;
        run.nextMoveAt = host.clock().now() + 1e9;
        run.holdCarInGoal = true;
    });
    // With no car in the world the clamp must stop before it reads a location, so both the read
    // and the write have to be missing from the journal.
    host.world().carCount = 0;
    host.journal().clear();
    tick();
    EXPECT_TRUE(opsNamed(journal(), host::Call::ActorGetLocation).empty());
    EXPECT_TRUE(opsNamed(journal(), host::Call::ActorSetLocation).empty());
}

using LockInput = EngineTest;

TEST_F(LockInput, NeutralisesTheInputOnlyWhileLocked) {
    ControllerInput driving{};
    driving.Throttle = 1.0f;
    driving.Steer = -0.5f;
    driving.Jump = 1;
    host.world().producedInput = driving;
    engine->startDrill();

    arrange([&](RunState& run) { run.controlsLocked = true; });
    host.frame();
    EXPECT_TRUE(host.world().inputOverridden);
    EXPECT_EQ(host.world().vehicleInput.Throttle, 0.0f);
    EXPECT_EQ(host.world().vehicleInput.Jump, 0u);

    // The same input has to reach the car again once unlocked, which shows that the lock leaves
    // nothing behind.
    arrange([&](RunState& run) { run.controlsLocked = false; });
    host.frame();
    EXPECT_FALSE(host.world().inputOverridden);
    EXPECT_EQ(host.world().vehicleInput.Throttle, 1.0f);

    arrange([&](RunState& run) { run.controlsLocked = true; });
    // Without a controller the call looks it up, tests it and stops. lockInput is called directly
    // here, so the journal holds its two calls and nothing from a frame.
    host.world().controllerPresent = false;
    host.journal().clear();
    engine->lockInput("ignored");
    EXPECT_THAT(opNames(journal()), ElementsAre("GameWrapper::GetPlayerController", "ActorWrapper::operator bool"));
}

using StageBall = EngineTest;

TEST_F(StageBall, PutsTheBallAtRestAtTheDrawnPoint) {
    // The ball starts out moving and spinning, so the zero checks below can't pass by default.
    host.world().ball.velocity = {100.0f, 200.0f, 300.0f};
    host.world().ball.angularVelocity = {1.0f, 2.0f, 3.0f};
    const auto draws = drawsFor(77, 2);
    host.journal().clear();
    engine->stageBall(BallWrapper(host::addressOf(&host.world().ball)));

    // X is drawn first, then Z. X covers -892 to 892: a remainder of 0 gives -892 and 1784 gives
    // 892. Z starts at the ball radius cut to a whole number, 91, and reaches 91 + 321 = 412.
    const Vector expected{static_cast<float>(-892 + draws[0] % 1785), -1900.0f,
                          static_cast<float>(91 + draws[1] % 322)};
    EXPECT_EQ(run().ballStagePosition, expected);
    EXPECT_EQ(host.world().ball.location, expected);
    EXPECT_EQ(host.world().ball.velocity, Vector{});
    EXPECT_EQ(host.world().ball.angularVelocity, Vector{});
    EXPECT_THAT(opNames(journal()), ElementsAre("BallWrapper::GetRadius", "ActorWrapper::SetLocation",
                                                "ActorWrapper::SetVelocity", "ActorWrapper::SetAngularVelocity",
                                                "ActorWrapper::Stop"));
}

TEST_F(StageBall, HeightSpansTheTruncatedRadiusPlus321) {
    // The fraction shows that the radius is truncated, not rounded: 100.7 counts as 100, so
    // heights run from 100 to 421.
    host.world().ball.radius = 100.7f;
    std::srand(5);
    for (int i = 0; i < 500; ++i) {
        engine->stageBall(BallWrapper(host::addressOf(&host.world().ball)));
        const Vector p = run().ballStagePosition;
        EXPECT_GE(p.X, -892.0f);
        EXPECT_LE(p.X, 892.0f);
        EXPECT_GE(p.Z, 100.0f);
        EXPECT_LE(p.Z, 421.0f);
        EXPECT_EQ(p.Z, static_cast<float>(static_cast<int>(p.Z)));
    }
}

using CheckGoal = EngineTest;

TEST_F(CheckGoal, CountsABallWhollyPastTheLineOnce) {
    struct Case {
        float y;
        bool goal;
    };
    // Radius 91.25: the ball is in when Y + 91.25 < -5120 in single precision.
    const Case cases[] = {{-5211.25f, false}, {-5211.2505f, true}, {-5000.0f, false}, {-6000.0f, true}};
    for (const auto& c : cases) {
        // Set anew for each row, because a goal moves the phase to Pause and changes the counters.
        arrange([&](RunState& run) {
            run.phase = ShotPhase::Flight;
            run.shotResolved = false;
            run.attempts = 3;
            run.goalsConceded = 1;
            run.saves = 2;
            run.score = 120;
        });
        host.world().ballPresent = true;
        host.world().ball.location = {0.0f, c.y, 100.0f};
        // The world's explosion count runs on across the rows, so each row compares against its
        // own starting value.
        const int explosions = host.world().explosions;
        engine->checkGoal(BallWrapper(host::addressOf(&host.world().ball)));
        EXPECT_EQ(host.world().explosions - explosions, c.goal ? 1 : 0) << c.y;
        EXPECT_EQ(run().phase, c.goal ? ShotPhase::Pause : ShotPhase::Flight) << c.y;
        EXPECT_EQ(run().attempts, c.goal ? 4 : 3) << c.y;
        EXPECT_EQ(run().goalsConceded, c.goal ? 2 : 1) << c.y;
        // A conceded goal adds an attempt and a goal but leaves saves and score alone.
        EXPECT_EQ(run().saves, 2);
        EXPECT_EQ(run().score, 120);
    }
}

TEST_F(CheckGoal, ASecondGoalOfACountedShotOnlyExplodes) {
    arrange([&](RunState& run) {
        run.phase = ShotPhase::Hold;
        // The shot is already counted, so the goal still explodes the ball and moves the phase to
        // Pause, while attempts stay at 3 and goals conceded at 1.
        run.shotResolved = true;
        run.attempts = 3;
        run.goalsConceded = 1;
    });
    host.world().ball.location = {0.0f, -5300.0f, 100.0f};
    engine->checkGoal(BallWrapper(host::addressOf(&host.world().ball)));
    EXPECT_EQ(host.world().explosions, 1);
    EXPECT_EQ(run().phase, ShotPhase::Pause);
    EXPECT_EQ(run().attempts, 3);
    EXPECT_EQ(run().goalsConceded, 1);
}

using PickTarget = EngineTest;

TEST_F(PickTarget, Radius100StaysInsideTheZoneWithoutCorrections) {
    host.world().ball.radius = 100.0f;
    struct Bounds {
        std::size_t row;
        int xLo, xHi, zLo, zHi;
    };
    // Inclusive whole-number bounds once the radius of 100 is taken into account. Row 0 has 792 -
    // 397 + 1 = 396 possible X values and 542 - 421 + 1 = 122 heights.
    const Bounds bounds[] = {{0, 397, 792, 421, 542}, {4, -197, 197, 100, 221}};
    BallWrapper ball(host::addressOf(&host.world().ball));
    for (const auto& b : bounds) {
        // Two draws are compared, X before Z. The seed differs per row, and the loop below
        // continues from the same sequence.
        const auto draws = drawsFor(static_cast<unsigned>(b.row) + 100, 2);
        const Vector first = shotZones[b.row].pickTarget(ball);
        EXPECT_EQ(first, (Vector{static_cast<float>(b.xLo + draws[0] % (b.xHi - b.xLo + 1)), -5120.0f,
                                 static_cast<float>(b.zLo + draws[1] % (b.zHi - b.zLo + 1))}));
        std::set<float> xs, zs;
        for (int i = 0; i < 2000; ++i) {
            const Vector t = shotZones[b.row].pickTarget(ball);
            xs.insert(t.X);
            zs.insert(t.Z);
        }
        // The sets are sorted, so begin and rbegin are the least and greatest values seen.
        // Requiring them to equal the bounds catches a range that is cut short at either end.
        EXPECT_EQ(*xs.begin(), static_cast<float>(b.xLo));
        EXPECT_EQ(*xs.rbegin(), static_cast<float>(b.xHi));
        EXPECT_EQ(*zs.begin(), static_cast<float>(b.zLo));
        EXPECT_EQ(*zs.rbegin(), static_cast<float>(b.zHi));
    }
    for (const auto& zone : shotZones) {
        for (int i = 0; i < 200; ++i) zone.pickTarget(ball);
    }
    // The log is not cleared earlier in the test, so this covers the picks above as well as the
    // sweep over all zones: at this radius no correction line may appear.
    EXPECT_TRUE(host.consoleLog().lines().empty());
}

// A ball too big for its zone leaves no whole number to draw: the aim point
// takes the middle of the bounds, and the frame corrections pull it back.
TEST_F(PickTarget, OversizedBallIsCorrectedWithoutDrawingFromAnEmptyRange) {
    struct Case {
        std::size_t row;
        float radius;
        Vector expected;
        std::vector<std::string> lines;
    };
    // The top correction gives trunc(642.775 - 400) = 242. Row 5 logs no TOP line because its
    // middle height of 161 already lies below that, so only X is pulled in.
    const Case cases[] = {
        {0, 400.0f, {492.0f, -5120.0f, 242.0f},
         {"Adjusting shot target TOP to fit ball radius", "Adjusting shot target LEFT to fit ball radius"}},
        {2, 400.0f, {-492.0f, -5120.0f, 242.0f},
         {"Adjusting shot target TOP to fit ball radius", "Adjusting shot target RIGHT to fit ball radius"}},
        {5, 400.0f, {-492.0f, -5120.0f, 161.0f}, {"Adjusting shot target RIGHT to fit ball radius"}},
    };
    for (const auto& c : cases) {
        // Cleared per row, since the log is compared as a whole with that row's lines.
        host.consoleLog().clear();
        host.world().ball.radius = c.radius;
        // drawsFor leaves rand() at the start of the sequence. If pickTarget draws nothing, the
        // next rand() after it still returns this first value.
        const auto draws = drawsFor(3, 1);
        EXPECT_EQ(shotZones[c.row].pickTarget(BallWrapper(host::addressOf(&host.world().ball))), c.expected) << c.row;
        EXPECT_EQ(host.consoleLog().lines(), c.lines) << c.row;
        EXPECT_EQ(std::rand(), draws[0]) << "no draw from an empty range";
    }
}

TEST_F(PickTarget, TopCorrectionAloneWhenOnlyTheHeightRangeIsEmpty) {
    host.world().ball.radius = 200.0f;
    // One draw is enough: at radius 200 the height range is empty, so only X, with its 195 values,
    // uses rand().
    const auto draws = drawsFor(8, 1);
    const Vector t = shotZones[1].pickTarget(BallWrapper(host::addressOf(&host.world().ball)));
    // X drawn from -97..97; Z: bounds 521 and 442 give the middle 481, which
    // the TOP correction brings down to trunc(642.775 - 200).
    EXPECT_EQ(t, (Vector{static_cast<float>(-97 + draws[0] % 195), -5120.0f, 442.0f}));
    EXPECT_THAT(host.consoleLog().lines(), ElementsAre("Adjusting shot target TOP to fit ball radius"));
}

}  // namespace
