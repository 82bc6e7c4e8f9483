// The shot cycle tick by tick on a clock the test moves: deadlines, the order
// of random draws, counting, the end of a run, and missing or broken objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "drill/drill_math.h"
#include "drill/shot_zone.h"
#include "drill/spawn_point.h"
#include "kit/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using testkit::opsNamed;

// Steps the shot cycle by hand: a test sets or advances the simulated clock, calls tick(), then
// reads the run state, the host world and the journal of host calls. A saved shot goes from Reset
// through CarReadyWait, Aim, Flight, Hold and Pause back to Reset, while a goal goes straight to
// Pause. Moving the clock alone changes nothing, so each clock change needs a tick after it. Later
// fixtures build on this one and begin with a shot in flight, and some tests write a phase
// straight into the state to reach it without playing the shot.
class ShotCycle : public testkit::EngineTest {
protected:
    // Starts a run and takes the first tick: the car is reset at now.
    void startAndReset() {
        // startDrill() only enters Reset. The tick after it does the reset and sets carReadyAt and
        // fireAt, so callers can use both deadlines as soon as this helper returns.
        engine->startDrill();
        tick();
        // A failed ASSERT leaves only this helper, not the test that called it, so failures
        // further down that test may just follow from this one.
        ASSERT_EQ(run().phase, ShotPhase::CarReadyWait);
    }
    // Sets an absolute time, where advance() adds to the current one.
    void at(double ms) { host.clock().set(ms); }
    // Runs ticks until the cycle reaches `phase`, one simulated ms apart.
    void tickUntilPhase(ShotPhase phase, int limit = 10000) {
        // The phase is checked before the clock moves, so a cycle that is already in the wanted
        // phase costs no time and no tick. The limit stops a cycle that is stuck, and the
        // assertion after the loop then reports the phase it was stuck in.
        for (int i = 0; i < limit && run().phase != phase; ++i) {
            advance(1.0);
            tick();
        }
        ASSERT_EQ(run().phase, phase);
    }
    BallWrapper ballHandle() { return BallWrapper(host::addressOf(&host.world().ball)); }
};

TEST_F(ShotCycle, FirstTickAfterStartResetsTheCar) {
    engine->startDrill();
    ASSERT_EQ(run().phase, ShotPhase::Reset);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::CarReadyWait);
    EXPECT_TRUE(run().controlsLocked);
    EXPECT_TRUE(run().holdCarInGoal);
    // The reset takes the old ball away. A new one is asked for only when the wait for the car is
    // over.
    EXPECT_FALSE(host.world().ballPresent);
}

TEST_F(ShotCycle, CarReadyWaitEndsOnlyAfterItsDeadline) {
    startAndReset();
    // Exactly on the deadline the cycle still waits; one millisecond later it goes on. Turning the
    // strict comparison into an inclusive one breaks this half of the test.
    at(run().carReadyAt);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::CarReadyWait);
    EXPECT_FALSE(host.world().ballPresent);
    at(run().carReadyAt + 1);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Aim);
    EXPECT_TRUE(host.world().ballPresent);
    EXPECT_EQ(host.world().ball.location, run().ballStagePosition);
    // The shot is planned on the same tick that stages the ball, so its origin equals the staged
    // position until the first move before the shot.
    EXPECT_EQ(run().shotOrigin, run().ballStagePosition);
    // The first line comes from the start of the run, the second from planning the shot.
    EXPECT_THAT(host.consoleLog().lines(), ElementsAre("******Starting vandrel*******",
                                                       "SPEED == " + std::to_string(run().shotSpeed)));
    EXPECT_TRUE(run().controlsLocked) << "disableControls keeps the input locked until the shot";
}

TEST_F(ShotCycle, WithoutDisableControlsTheInputIsFreedWhenTheCarIsReady) {
    host.console().execute("disableControls 0");
    startAndReset();
    // The setting does not affect the wait itself: the input is locked until the car is ready in
    // both cases. Only the release differs, here at the end of the wait and otherwise at the shot.
    EXPECT_TRUE(run().controlsLocked);
    at(run().carReadyAt + 1);
    tick();
    EXPECT_FALSE(run().controlsLocked);
    // Holding the car in the goal is separate from locking the input and outlasts it here.
    EXPECT_TRUE(run().holdCarInGoal);
}

// Per reset: spawn row (random spawns only), fire delay; when the car is
// ready: stage X, stage Z, zone, target X, target Z; per move: X, Z.
TEST_F(ShotCycle, RandomDrawsComeInTheOrderSpawnDelayStageZoneTargetMove) {
    for (bool randomSpawns : {false, true}) {
        SCOPED_TRACE(randomSpawns ? "random spawns" : "fixed spawn");
        host.console().execute(randomSpawns ? "enable_random_spawns 1" : "enable_random_spawns 0");
        // The same seed is used twice: first to copy the coming draws into d, then so that the
        // engine meets the same numbers. A random spawn uses nine of the ten draws and a fixed
        // spawn eight, so one extra or missing draw in the engine shifts every value after it.
        std::srand(2024);
        std::vector<int> d;
        for (int i = 0; i < 10; ++i) d.push_back(std::rand());
        std::srand(2024);
        std::size_t k = 0;
        // A fixed spawn takes row 0 without drawing, so all later draws move up by one place.
        const int spawnRow = randomSpawns ? d[k++] % 7 : 0;
        // The remainder is 0 to 1500, so the delay is 500 to 2000 ms with both ends possible.
        const int delay = d[k++] % 1501 + 500;
        // The remainder is 0 to 1784, which gives whole numbers from -892 to 892. In the same way
        // the height below runs from 91 to 412.
        const float stageX = static_cast<float>(-892 + d[k++] % 1785);
        const float stageZ = static_cast<float>(91 + d[k++] % 322);
        const auto row = static_cast<std::size_t>(d[k++] % 6);
        const auto& zone = shotZones[row];
        // The target keeps 91.25 away from each edge of the zone, and the bounds are cut to whole
        // numbers before the draw. A zone from x 297.58502 to 892.755 gives 388 to 801, so the
        // draw is taken modulo 414.
        const int xLo = drill::truncToInt(zone.minX + 91.25f), xHi = drill::truncToInt(zone.maxX - 91.25f);
        const int zLo = drill::truncToInt(zone.minZ + 91.25f), zHi = drill::truncToInt(zone.maxZ - 91.25f);
        const float targetX = static_cast<float>(xLo + d[k++] % (xHi - xLo + 1));
        const float targetZ = static_cast<float>(zLo + d[k++] % (zHi - zLo + 1));
        const float moveX = static_cast<float>(-892 + d[k++] % 1785);
        const float moveZ = static_cast<float>(91 + d[k++] % 322);

        // The draws are used up over three ticks: spawn row and delay here, stage, zone and target
        // when the car is ready, and the move after its own deadline.
        startAndReset();
        EXPECT_EQ(host.world().playerCar().location, spawnPoints[static_cast<std::size_t>(spawnRow)].location);
        EXPECT_EQ(run().fireAt - run().carReadyAt, delay);
        at(run().carReadyAt + 1);
        tick();
        EXPECT_EQ(run().ballStagePosition, (Vector{stageX, -1900.0f, stageZ}));
        EXPECT_EQ(run().currentZone.minX, zone.minX);
        EXPECT_EQ(run().currentZone.weight, zone.weight);
        EXPECT_EQ(run().shotTarget, (Vector{targetX, -5120.0f, targetZ}));
        const Vector carAt = host.world().playerCar().location;
        // The speed is worked out from the height of the car as well as from origin and target.
        // The 0.6 is the default difficulty factor, which this test leaves alone.
        EXPECT_EQ(run().shotSpeed, drill::shotSpeed(run().shotOrigin, run().shotTarget, carAt.Z, 0.6f));
        at(run().nextMoveAt + 1);
        tick();
        EXPECT_EQ(run().ballStagePosition, (Vector{moveX, -1900.0f, moveZ}));
        engine->endDrill();
    }
}

TEST_F(ShotCycle, PreShotMovesComeOnlyAfterEachDeadlineAndNeverOnTheFiringTick) {
    startAndReset();
    at(run().carReadyAt + 1);
    tick();
    const Vector staged = run().ballStagePosition;
    const double firstMove = run().nextMoveAt;
    // The first move is due 200 ms after carReadyAt, although the ball was staged one millisecond
    // later than that. Later deadlines count from the tick that made the move: with carReadyAt at
    // 1000 the first is 1200, a move at 1201 sets the next to 1401.
    EXPECT_EQ(firstMove, run().carReadyAt + 200);

    at(firstMove);
    tick();
    EXPECT_EQ(run().ballStagePosition, staged) << "the move deadline is strict";
    at(firstMove + 1);
    tick();
    EXPECT_EQ(run().nextMoveAt, firstMove + 1 + 200);
    // The journal has not been cleared in this test, so the count covers every tick since the
    // start.
    EXPECT_EQ(opsNamed(journal(), host::Call::ActorStop).size(), 2u);

    // The firing tick fires and does not move, even with a move due.
    at(run().fireAt);
    arrange([&](RunState& run) { run.nextMoveAt = run.fireAt - 50; });
    // Without this the stops of the earlier ticks would still be in the journal and the check for
    // none would fail.
    host.journal().clear();
    const Vector before = run().ballStagePosition;
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Flight);
    EXPECT_EQ(run().ballStagePosition, before);
    EXPECT_TRUE(opsNamed(journal(), host::Call::ActorStop).empty());
}

TEST_F(ShotCycle, WithoutPreShotMovementTheBallStaysWherePhaseThreePutIt) {
    host.console().execute("preShotMovement 0");
    startAndReset();
    at(run().carReadyAt + 1);
    tick();
    const Vector staged = run().ballStagePosition;
    // The fire delay is at least 500 ms, so these ticks run well past the 200 ms at which a first
    // move would be due. The loop stays below fireAt, which keeps the cycle in Aim.
    for (double t = run().carReadyAt + 2; t < run().fireAt; t += 7) {
        at(t);
        tick();
    }
    EXPECT_EQ(run().phase, ShotPhase::Aim);
    EXPECT_EQ(host.world().ball.location, staged);
}

TEST_F(ShotCycle, FiresOnTheTickThatReachesTheFireTime) {
    startAndReset();
    at(run().carReadyAt + 1);
    tick();
    // The setting works in the middle of a run. With it off, the tick just before the fire time
    // cannot move the ball.
    host.console().execute("preShotMovement 0");
    at(run().fireAt - 1);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Aim);
    host.journal().clear();
    // Unlike the waiting and move deadlines, the fire time is inclusive: a tick at exactly fireAt
    // shoots.
    at(run().fireAt);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Flight);
    EXPECT_FALSE(run().controlsLocked);
    const auto shots = opsNamed(journal(), host::Call::ServerGenerateShot);
    ASSERT_EQ(shots.size(), 1u);
    // The host gets the current ball position, the target and the planned speed as a float, and
    // returns a velocity. The checks below make sure that this returned velocity is what the ball
    // is given, once and unchanged.
    EXPECT_EQ(std::get<Vector>(shots[0].args[0]), run().ballStagePosition);
    EXPECT_EQ(std::get<Vector>(shots[0].args[1]), run().shotTarget);
    EXPECT_EQ(std::get<float>(shots[0].args[2]), static_cast<float>(run().shotSpeed));
    const auto velocity = opsNamed(journal(), host::Call::ActorSetVelocity);
    ASSERT_EQ(velocity.size(), 1u);
    EXPECT_EQ(std::get<Vector>(velocity[0].args[0]), std::get<Vector>(*shots[0].ret));
    EXPECT_EQ(host.world().ball.velocity, std::get<Vector>(*shots[0].ret));
}

// A shot is planned from where the ball stood at planning and fired from
// where the last move put it; its speed is not recomputed.
TEST_F(ShotCycle, AMovedBallIsFiredFromItsNewPointAtThePlannedSpeed) {
    startAndReset();
    at(run().carReadyAt + 1);
    tick();
    const Vector origin = run().shotOrigin;
    const int speed = run().shotSpeed;
    at(run().nextMoveAt + 1);
    tick();
    // If the move had landed on the planned origin, the checks below could not tell the two points
    // apart.
    ASSERT_NE(run().ballStagePosition, origin);
    host.journal().clear();
    at(run().fireAt);
    tick();
    const auto shot = opsNamed(journal(), host::Call::ServerGenerateShot).at(0);
    EXPECT_EQ(std::get<Vector>(shot.args[0]), run().ballStagePosition);
    EXPECT_EQ(std::get<float>(shot.args[2]), static_cast<float>(speed));
    EXPECT_EQ(run().shotOrigin, origin);
}

// Each test begins just after a shot was fired, with the ball parked short of the goal line and no
// touch or goal yet.
class InFlight : public ShotCycle {
protected:
    void SetUp() override {
        ShotCycle::SetUp();
        startAndReset();
        // This time is past carReadyAt too, but the cycle takes one step per tick. The first tick
        // of the loop therefore stages the ball and enters Aim, and a later one fires.
        at(run().fireAt);
        tickUntilPhase(ShotPhase::Flight);
        // Hold the ball still in front of the goal so only the test moves it.
        host.world().ball.velocity = {};
        host.world().ball.location = {0.0f, -4000.0f, 100.0f};
    }
    // The goal line is at y -5120 and the ball must be past it by its radius. With a radius of
    // 91.25 that is below -5211.25, so -5300 counts.
    void scoreGoal() { host.world().ball.location = {0.0f, -5300.0f, 100.0f}; }
};

TEST_F(InFlight, ATouchStartsTheHoldAndASaveIsCountedAfterIt) {
    // The zone was drawn at random, so it is replaced by one with a known value: row 4 earns 13
    // points.
    arrange([&](RunState& run) { run.currentZone = shotZones[4]; });
    EXPECT_TRUE(run().holdCarInGoal);
    advance(1);
    tick();
    EXPECT_FALSE(run().holdCarInGoal) << "released on the first tick in flight";
    // The hook only notes the touch. The phase changes on the next tick.
    host.hooks().fire(kBallHitFunction);
    advance(3);
    tick();
    ASSERT_EQ(run().phase, ShotPhase::Hold);
    EXPECT_EQ(run().resultHoldUntil, host.clock().now() + 250);
    at(run().resultHoldUntil);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Hold) << "the hold deadline is strict";
    at(run().resultHoldUntil + 1);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Pause);
    EXPECT_EQ(run().attempts, 1);
    EXPECT_EQ(run().saves, 1);
    EXPECT_EQ(run().goalsConceded, 0);
    EXPECT_EQ(run().score, 13);
    // The pause of 500 ms counts from the tick that recorded the save, not from the end of the
    // hold.
    EXPECT_EQ(run().nextMoveAt, host.clock().now() + 500);
    // The pause after a save: strict, then the next reset.
    at(run().nextMoveAt);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Pause);
    at(run().nextMoveAt + 1);
    tick();
    // Leaving the pause and resetting the car take separate ticks.
    EXPECT_EQ(run().phase, ShotPhase::Reset);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::CarReadyWait);
}

TEST_F(InFlight, TouchAndGoalOnTheSameTickCountAGoal) {
    host.hooks().fire(kBallHitFunction);
    scoreGoal();
    advance(1);
    tick();
    // The goal test comes before the touch, so Hold is skipped and the shot counts once, as a
    // goal.
    EXPECT_EQ(run().phase, ShotPhase::Pause);
    EXPECT_EQ(run().attempts, 1);
    EXPECT_EQ(run().goalsConceded, 1);
    EXPECT_EQ(run().saves, 0);
    EXPECT_EQ(host.world().explosions, 1);
    // nextMoveAt is the one set before the shot, long past: reset follows.
    advance(1);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Reset);
}

TEST_F(InFlight, AGoalDuringTheHoldBeatsTheTouch) {
    host.hooks().fire(kBallHitFunction);
    advance(1);
    tick();
    ASSERT_EQ(run().phase, ShotPhase::Hold);
    host.world().ball.location = {0.0f, -5300.0f, 100.0f};
    // The hold lasts 250 ms, so after 100 ms it is still open and the goal test still runs. A
    // touch becomes a save only when the hold ends without a goal.
    advance(100);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Pause);
    EXPECT_EQ(run().goalsConceded, 1);
    EXPECT_EQ(run().saves, 0);
    EXPECT_EQ(run().score, 0);
}

TEST_F(InFlight, AnUntouchedUnscoredShotWaitsInFlight) {
    // Flight has no time limit: 100 seconds of ticks neither count the shot nor end it.
    for (int i = 0; i < 100; ++i) {
        advance(1000);
        tick();
    }
    EXPECT_EQ(run().phase, ShotPhase::Flight);
    EXPECT_EQ(run().attempts, 0);
}

TEST_F(InFlight, ABallPastTheLineBeforeFiringCountsNothing) {
    arrange([&](RunState& run) {
        run.phase = ShotPhase::Aim;
        // The fire time is pushed far ahead so that this tick stays in Aim, where the ball is not
        // tested for a goal.
        run.fireAt = host.clock().now() + 1e6;
    });
    scoreGoal();
    advance(1);
    tick();
    EXPECT_EQ(run().attempts, 0);
    EXPECT_EQ(host.world().explosions, 0);
}

TEST_F(ShotCycle, ASaveEarnsTheZonesPoints) {
    const int expected[] = {100, 20, 100, 40, 13, 40};
    for (std::size_t row = 0; row < 6; ++row) {
        // Starting again zeroes the score, so each row is checked alone and not as a running
        // total.
        engine->startDrill();
        arrange([&](RunState& run) {
            // With the phase set to Hold and its deadline already past, a single tick counts the
            // save. No reset tick runs here, so shotResolved is cleared by hand for each row.
            run.phase = ShotPhase::Hold;
            run.shotResolved = false;
            run.currentZone = shotZones[row];
            run.resultHoldUntil = host.clock().now() - 1;
        });
        host.world().ball.location = {0.0f, -4000.0f, 100.0f};
        tick();
        EXPECT_EQ(run().score, expected[row]) << "row " << row;
        EXPECT_EQ(shotZones[row].savePoints(), expected[row]) << "row " << row;
    }
}

// Starts one shot short of the end, with that last shot in flight, so a single touch or goal
// brings the run to fifty.
class RunEnd : public ShotCycle {
protected:
    void SetUp() override {
        ShotCycle::SetUp();
        startAndReset();
        // This has to follow the start, which sets the counts back to zero.
        arrange([&](RunState& run) { run.attempts = 49; });
        at(run().fireAt);
        tickUntilPhase(ShotPhase::Flight);
        host.world().ball.velocity = {};
        host.world().ball.location = {0.0f, -4000.0f, 100.0f};
    }
    // Call it once the run has ended. It checks the stopped state and then that five more seconds
    // of ticks do not wake the cycle.
    void expectStoppedForGood() {
        EXPECT_FALSE(run().running);
        EXPECT_EQ(run().phase, ShotPhase::Idle);
        host.journal().clear();
        for (int i = 0; i < 5; ++i) {
            advance(1000);
            tick();
        }
        // A tick of an active run asks the host for the game event. No such call shows that the
        // ticks stop before they reach the game.
        EXPECT_EQ(opsNamed(journal(), host::Call::GameGetGameEventAsServer).size(), 0u);
        EXPECT_EQ(host.hooks().count(), 3) << "hooks and HUD stay until the drill is exited";
        EXPECT_EQ(host.drawables().count(), 1);
    }
};

TEST_F(RunEnd, TheFiftiethSaveEndsTheRunAfterThePause) {
    host.hooks().fire(kBallHitFunction);
    advance(1);
    tick();
    at(run().resultHoldUntil + 1);
    tick();
    // Counting the fiftieth shot does not stop the run. The pause is still waited out, and the end
    // is decided on the tick that would otherwise reset the car for another shot.
    ASSERT_EQ(run().attempts, 50);
    EXPECT_TRUE(run().running);
    at(run().nextMoveAt + 1);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Reset);
    EXPECT_TRUE(run().running);
    tick();
    expectStoppedForGood();
}

TEST_F(RunEnd, TheFiftiethGoalEndsTheRunTwoTicksLater) {
    host.world().ball.location = {0.0f, -5300.0f, 100.0f};
    advance(1);
    tick();
    ASSERT_EQ(run().attempts, 50);
    // A goal sets no new pause, and the move deadline left from before the shot has passed. One
    // tick therefore leads to Reset and the next ends the run.
    advance(1);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Reset);
    advance(1);
    tick();
    expectStoppedForGood();
}

TEST_F(ShotCycle, ATouchOutsideARunIsForgottenAtTheNextReset) {
    // The touch is noted even when no run is active. If the reset did not clear it, the next shot
    // would count as touched as soon as it was fired.
    engine->onBallHit();
    EXPECT_TRUE(run().ballTouched);
    startAndReset();
    EXPECT_FALSE(run().ballTouched);
}

// --------- missing and broken host objects: the tick skips, the run goes on.

TEST_F(ShotCycle, NoGameEventMeansNoStepAndDeadlinesKeep) {
    startAndReset();
    const double carReadyAt = run().carReadyAt;
    host.world().gameEventPresent = false;
    host.journal().clear();
    // The fire delay is at most 2000 ms, so this is past the fire time as well. Once the game
    // event is back, the next tick still takes only the step to Aim.
    at(carReadyAt + 5000);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::CarReadyWait);
    // The validity check on the game event is the last host call of the tick, so nothing was done
    // after it failed.
    EXPECT_EQ(journal().back().name, "ActorWrapper::operator bool");
    host.world().gameEventPresent = true;
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Aim);
}

TEST_F(ShotCycle, CarReadyWaitGoesOnUntilTheCarAndTheBallAreThere) {
    startAndReset();
    // Seeding comes after the reset, which has already drawn the fire delay. The first number is
    // noted and the seed set again, so any draw made during the wait will show.
    std::srand(99);
    const int firstDraw = std::rand();
    std::srand(99);

    host.world().carCount = 0;
    at(run().carReadyAt + 1);
    tick();
    EXPECT_EQ(run().phase, ShotPhase::CarReadyWait);
    // Without a car the tick gives up before it asks for a ball.
    EXPECT_TRUE(opsNamed(journal(), host::Call::ServerResetBalls).empty());

    host.world().carCount = 1;
    host.world().resetBringsBall = false;
    tick();
    EXPECT_EQ(run().phase, ShotPhase::CarReadyWait);
    EXPECT_EQ(opsNamed(journal(), host::Call::ServerResetBalls).size(), 1u);
    // This check takes a number from the sequence itself, which is why the seed is set again
    // before the cycle goes on.
    EXPECT_EQ(std::rand(), firstDraw) << "nothing was drawn while waiting";
    std::srand(99);

    host.world().resetBringsBall = true;
    tick();
    EXPECT_EQ(run().phase, ShotPhase::Aim);
    EXPECT_EQ(run().ballStagePosition.X, static_cast<float>(-892 + firstDraw % 1785));
}

TEST_F(ShotCycle, AResetWithoutACarStillSetsTheDeadlines) {
    host.world().carCount = 0;
    engine->startDrill();
    host.journal().clear();
    tick();
    EXPECT_EQ(run().phase, ShotPhase::CarReadyWait);
    // The wait of 750 ms counts from the reset tick and does not depend on a car being there to
    // place.
    EXPECT_EQ(run().carReadyAt, host.clock().now() + 750);
    EXPECT_TRUE(opsNamed(journal(), host::Call::ActorSetLocation).empty());
}

TEST_F(ShotCycle, HoldEndsWithoutABallAndCountsTheSave) {
    engine->startDrill();
    arrange([&](RunState& run) {
        run.phase = ShotPhase::Hold;
        run.resultHoldUntil = host.clock().now() - 1;
    });
    // Without a ball there can be no goal test, but the hold deadline still runs out and the touch
    // counts as a save.
    host.world().ballPresent = false;
    host.journal().clear();
    tick();
    EXPECT_EQ(run().saves, 1);
    EXPECT_TRUE(opsNamed(journal(), host::Call::BallGetRadius).empty());
}

// A ball whose radius or location is not a usable number is treated as
// absent for the tick: no staging, no firing, no goal test.
TEST_F(ShotCycle, ABrokenBallIsTreatedAsAbsent) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Broken {
        const char* what;
        float radius;
        Vector location;
    };
    // Both broken locations lie beyond the goal line by their y value, so a test of y alone could
    // count a goal. The whole location has to be checked before it is used.
    const Broken cases[] = {
        {"nan radius", nan, {0, -4000, 100}},
        {"negative radius", -5.0f, {0, -4000, 100}},
        {"infinite radius", inf, {0, -4000, 100}},
        {"nan location", 91.25f, {nan, -6000, 100}},
        {"infinite location", 91.25f, {0, -inf, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (ShotPhase phase : {ShotPhase::Aim, ShotPhase::Flight, ShotPhase::Hold}) {
            engine->startDrill();
            arrange([&](RunState& run) {
                run.phase = phase;
                // The fire time is past, so Aim would shoot if the ball were usable. The hold
                // deadline is far ahead, so Hold cannot end by time and an unchanged phase means
                // that the ball was skipped.
                run.fireAt = host.clock().now() - 1;
                run.resultHoldUntil = host.clock().now() + 1e6;
            });
            host.world().ballPresent = true;
            host.world().ball.radius = c.radius;
            host.world().ball.location = c.location;
            host.journal().clear();
            tick();
            EXPECT_EQ(run().phase, phase);
            EXPECT_TRUE(opsNamed(journal(), host::Call::ServerGenerateShot).empty());
            EXPECT_TRUE(opsNamed(journal(), host::Call::BallDoExplode).empty());
            EXPECT_EQ(run().attempts, 0);
        }
        // After a reset, the wait goes on while the new ball is broken.
        host.world().ballSpawn = c.location;
        engine->startDrill();
        tick();
        at(run().carReadyAt + 1);
        tick();
        EXPECT_EQ(run().phase, ShotPhase::CarReadyWait);
        host.world().ball.radius = 91.25f;
        host.world().ballSpawn = {0.0f, 0.0f, 91.25f};
        host.world().ball.location = host.world().ballSpawn;
    }
}

// A huge ball is a number: the shot is still planned and fired, with every
// conversion defined.
TEST_F(ShotCycle, AHugeBallIsStagedPlannedAndFired) {
    // The largest float is about 3.4e38, so 3e38 is still finite and passes the ball check, but
    // merely doubling it overflows. The speed must still come out between 0 and 1999.
    for (float radius : {1e6f, 3e38f}) {
        host.world().ball.radius = radius;
        startAndReset();
        at(run().carReadyAt + 1);
        tick();
        ASSERT_EQ(run().phase, ShotPhase::Aim) << radius;
        EXPECT_GE(run().shotSpeed, 0);
        EXPECT_LE(run().shotSpeed, 1999);
        at(run().fireAt);
        tick();
        EXPECT_EQ(run().phase, ShotPhase::Flight) << radius;
        engine->endDrill();
    }
}

}  // namespace

namespace {

// Filters by object as well as by call, because reading a location is a call that other actors
// share with the ball.
std::size_t ballReads(const std::vector<host::JournalEntry>& entries, host::Call op) {
    std::size_t n = 0;
    for (const auto& entry : opsNamed(entries, op)) n += entry.obj == "ball" ? 1 : 0;
    return n;
}

// The ball check of the flight and hold phases hands what it read to the goal
// test: one read of the radius and one of the location per tick, and a ball
// past the line is still found by that one reading.
TEST_F(ShotCycle, FlightAndHoldTicksReadTheBallOnceAndStillFindTheGoal) {
    for (ShotPhase phase : {ShotPhase::Flight, ShotPhase::Hold}) {
        SCOPED_TRACE(phase == ShotPhase::Flight ? "flight" : "hold");
        engine->startDrill();
        arrange([&](RunState& run) {
            run.phase = phase;
            run.shotResolved = false;
            // The deadline is kept ahead so that only the goal, and not the clock, can end the
            // hold.
            run.resultHoldUntil = host.clock().now() + 1000;
        });
        host.world().ballPresent = true;
        host.world().ball.location = {0.0f, -3000.0f, 200.0f};
        host.journal().clear();
        tick();
        EXPECT_EQ(ballReads(journal(), host::Call::BallGetRadius), 1u);
        EXPECT_EQ(ballReads(journal(), host::Call::ActorGetLocation), 1u);
        EXPECT_EQ(run().phase, phase);

        const int attempts = run().attempts;
        // Half a unit past the point where the whole ball is over the line: with a radius of 91.25
        // that is y -5211.75.
        host.world().ball.location = {0.0f, -5120.0f - host.world().ball.radius - 0.5f, 200.0f};
        host.journal().clear();
        tick();
        EXPECT_EQ(ballReads(journal(), host::Call::BallGetRadius), 1u);
        EXPECT_EQ(ballReads(journal(), host::Call::ActorGetLocation), 1u);
        EXPECT_EQ(opsNamed(journal(), host::Call::BallDoExplode).size(), 1u);
        EXPECT_EQ(run().phase, ShotPhase::Pause);
        EXPECT_EQ(run().attempts, attempts + 1);
        engine->endDrill();
    }
}

}  // namespace
