// A new engine, and what starting and ending a run install and remove.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drill/console_variables.h"
#include "kit/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using testkit::EngineTest;
using testkit::opNames;
using testkit::opsNamed;

using NewEngine = EngineTest;

// Checks the engine at the edges of a run: the state and console variables it is created with,
// what a start installs in the host, and what an end takes out again. The journal gives the exact
// order of the host calls, while the host's own hook and HUD counts show what is left in place. A
// start zeroes the figures and enters Reset; an end goes to Idle but keeps the figures. A run that
// completes by itself leaves its hooks and HUD behind, so both a later start and an end have to
// deal with them.
TEST_F(NewEngine, StartsIdleWithTheDefaultsOfItsSettings) {
    EXPECT_EQ(run().phase, ShotPhase::Idle);
    EXPECT_FALSE(run().running);
    EXPECT_EQ(run().attempts, 0);
    EXPECT_EQ(run().saves, 0);
    EXPECT_EQ(run().goalsConceded, 0);
    EXPECT_EQ(run().score, 0);
    EXPECT_TRUE(run().preShotMovement);
    EXPECT_TRUE(run().disableControls);
    EXPECT_FALSE(run().randomSpawns);
    EXPECT_EQ(run().difficultyFactor, 0.6f);
    EXPECT_EQ(run().resultHoldUntil, -1.0);
    EXPECT_EQ(run().nextMoveAt, -1.0);
    EXPECT_EQ(run().carReadyAt, 0.0);
    EXPECT_EQ(run().fireAt, 0.0);
    EXPECT_FALSE(run().controlsLocked);
    EXPECT_FALSE(run().holdCarInGoal);
    EXPECT_FALSE(run().ballTouched);
    EXPECT_FALSE(run().shotResolved);
    EXPECT_EQ(run().currentZone.minX, 297.58502f);
    EXPECT_EQ(run().currentZone.minZ, 321.3875f);
    EXPECT_EQ(run().currentZone.maxX, 892.755f);
    EXPECT_EQ(run().currentZone.maxZ, 642.775f);
    EXPECT_EQ(run().currentZone.weight, 0.1f);
    EXPECT_EQ(run().currentZone.baseSpeed, 1250);
    EXPECT_EQ(run().gameWrapper, host.game());
}

TEST_F(NewEngine, RegistersEveryVariableInTableOrderEachFollowedByItsCallback) {
    const auto ops = opNames(journal());
    // Two calls for each row and nothing else: creating the engine makes no other host call. The
    // loop steps by two because each registration is directly followed by its callback.
    ASSERT_EQ(ops.size(), 2 * std::size(drill::kConsoleVariables));
    for (std::size_t i = 0; i < ops.size(); i += 2) {
        EXPECT_EQ(ops[i], "CVarManagerWrapper::registerCvar") << i;
        EXPECT_EQ(ops[i + 1], "CVarWrapper::addOnValueChanged") << i;
    }
    const auto registrations = opsNamed(journal(), host::Call::CvarManagerRegisterCvar);
    const auto callbacks = opsNamed(journal(), host::Call::CvarAddOnValueChanged);
    for (std::size_t i = 0; i < std::size(drill::kConsoleVariables); ++i) {
        const drill::ConsoleVariable& row = drill::kConsoleVariables[i];
        const auto& args = registrations[i].args;
        EXPECT_EQ(std::get<std::string>(args[0]), row.name);
        EXPECT_EQ(std::get<std::string>(args[1]), row.defaultText) << row.name;
        EXPECT_EQ(std::get<std::string>(args[2]), row.description) << row.name;
        // Searchable, no bounds, saved: the same for every variable.
        EXPECT_EQ(std::get<bool>(args[3]), true) << row.name;
        EXPECT_EQ(std::get<bool>(args[4]), false) << row.name;
        EXPECT_EQ(std::get<float>(args[5]), 0.0f) << row.name;
        EXPECT_EQ(std::get<bool>(args[6]), false) << row.name;
        EXPECT_EQ(std::get<float>(args[7]), 0.0f) << row.name;
        EXPECT_EQ(std::get<bool>(args[8]), true) << row.name;
        // The callback must sit on the variable that was just registered. Matching the object name
        // shows that no two rows were mixed up.
        EXPECT_EQ(callbacks[i].obj, std::string("cvar:") + row.name);
    }
}

using RunLifecycle = EngineTest;

TEST_F(RunLifecycle, StartLogsZeroesAndInstallsThreeHooksAndTheHud) {
    // Figures other than zero, as an earlier run would leave them, so that the zeroing can be
    // seen.
    arrange([&](RunState& run) {
        run.attempts = 7;
        run.saves = 3;
        run.goalsConceded = 4;
        run.score = 120;
    });
    // Creating the engine has already recorded the registrations, which would spoil the exact list
    // below.
    host.journal().clear();
    engine->startDrill();

    EXPECT_EQ(run().phase, ShotPhase::Reset);
    EXPECT_TRUE(run().running);
    EXPECT_EQ(run().attempts, 0);
    EXPECT_EQ(run().saves, 0);
    EXPECT_EQ(run().goalsConceded, 0);
    EXPECT_EQ(run().score, 0);
    EXPECT_THAT(host.consoleLog().lines(), ElementsAre("******Starting vandrel*******"));
    // With nothing installed yet, the start makes no unhook calls. Compare the start during a run
    // further down, which removes first.
    EXPECT_THAT(opNames(journal()), ElementsAre("CVarManagerWrapper::log", "GameWrapper::HookEvent",
                                                "GameWrapper::HookEvent", "GameWrapper::HookEvent",
                                                "GameWrapper::RegisterDrawable"));
    const auto hooks = opsNamed(journal(), host::Call::GameHookEvent);
    EXPECT_EQ(testkit::argText(hooks[0], 0), "Function Engine.GameViewportClient.Tick");
    EXPECT_EQ(testkit::argText(hooks[1], 0), "Function TAGame.Car_TA.OnHitBall");
    EXPECT_EQ(testkit::argText(hooks[2], 0), "Function TAGame.PlayerController_TA.EventOverrideInput");
    EXPECT_EQ(host.hooks().count(), 3);
    EXPECT_EQ(host.drawables().count(), 1);
}

TEST_F(RunLifecycle, EndWhenIdleStillRemovesEverythingInOrder) {
    host.journal().clear();
    // The removal does not depend on a run being active. A completed run is idle as well but still
    // has its hooks, and this call is what takes them out.
    engine->endDrill();
    EXPECT_FALSE(run().running);
    EXPECT_EQ(run().phase, ShotPhase::Idle);
    EXPECT_THAT(opNames(journal()), ElementsAre("GameWrapper::UnhookEvent", "GameWrapper::UnhookEvent",
                                                "GameWrapper::UnhookEvent", "GameWrapper::UnregisterDrawables"));
    const auto unhooks = opsNamed(journal(), host::Call::GameUnhookEvent);
    // The order of removal is not the order of installation: the input hook goes first, then the
    // tick, then the ball hit.
    EXPECT_EQ(testkit::argText(unhooks[0], 0), "Function TAGame.PlayerController_TA.EventOverrideInput");
    EXPECT_EQ(testkit::argText(unhooks[1], 0), "Function Engine.GameViewportClient.Tick");
    EXPECT_EQ(testkit::argText(unhooks[2], 0), "Function TAGame.Car_TA.OnHitBall");
}

TEST_F(RunLifecycle, EndDuringARunStopsItAndKeepsTheFigures) {
    engine->startDrill();
    tick();
    // These figures must outlive the end of the run; only the next start sets them back to zero.
    arrange([&](RunState& run) {
        run.attempts = 12;
        run.saves = 5;
        run.score = 200;
    });
    engine->endDrill();
    EXPECT_FALSE(run().running);
    EXPECT_EQ(run().phase, ShotPhase::Idle);
    EXPECT_EQ(run().attempts, 12);
    EXPECT_EQ(run().saves, 5);
    EXPECT_EQ(run().score, 200);
    EXPECT_EQ(host.hooks().count(), 0);
    EXPECT_EQ(host.drawables().count(), 0);
}

// A second start replaces the handlers instead of stacking them: with two
// tick handlers the cycle would advance twice per frame.
TEST_F(RunLifecycle, StartDuringARunReinstallsWithoutDoublingHandlers) {
    engine->startDrill();
    tick();
    ASSERT_EQ(run().phase, ShotPhase::CarReadyWait);
    host.journal().clear();
    engine->startDrill();

    // The old handlers and the HUD are all removed before the first new one is installed. The
    // other way round, the removal would also take out what was just added.
    EXPECT_THAT(opNames(journal()),
                ElementsAre("CVarManagerWrapper::log", "GameWrapper::UnhookEvent", "GameWrapper::UnhookEvent",
                            "GameWrapper::UnhookEvent", "GameWrapper::UnregisterDrawables",
                            "GameWrapper::HookEvent", "GameWrapper::HookEvent", "GameWrapper::HookEvent",
                            "GameWrapper::RegisterDrawable"));
    // Counted by name, because a total of three could hide one handler installed twice and another
    // one missing.
    for (const char* name : {kViewportTickFunction, kBallHitFunction, kInputOverrideFunction}) {
        EXPECT_EQ(host.hooks().count(name), 1) << name;
    }
    EXPECT_EQ(host.drawables().count(), 1);
    EXPECT_EQ(run().phase, ShotPhase::Reset);
    // One handler: one tick resets the car once and moves to the wait.
    host.journal().clear();
    tick();
    EXPECT_EQ(run().phase, ShotPhase::CarReadyWait);
    EXPECT_EQ(opsNamed(journal(), host::Call::ServerDestroyBalls).size(), 1u);
}

TEST_F(RunLifecycle, StartAfterACompletedRunBeginsAfresh) {
    engine->startDrill();
    // Fifty attempts in Reset is the state just before a run completes, so the next tick ends it
    // without fifty shots being played.
    arrange([&](RunState& run) {
        run.attempts = 50;
        run.phase = ShotPhase::Reset;
    });
    tick();
    ASSERT_FALSE(run().running);
    ASSERT_EQ(run().phase, ShotPhase::Idle);
    EXPECT_EQ(host.hooks().count(), 3);  // a completed run keeps its hooks and HUD
    engine->startDrill();
    EXPECT_TRUE(run().running);
    EXPECT_EQ(run().attempts, 0);
    // The run is no longer active, yet its hooks are still installed. A start that looked only at
    // the running flag would add to them and leave six hooks and two HUD drawables.
    EXPECT_EQ(host.hooks().count(), 3);
    EXPECT_EQ(host.drawables().count(), 1);
}

}  // namespace
