// Console variables and notifiers: registration, the values they carry into
// the engine, and the start and stop commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using testkit::opNames;
using testkit::opsNamed;

using Registration = testkit::PluginTest;

TEST_F(Registration, VariablesThenNotifiersInOrder) {
    std::vector<std::string> registered;
    for (const auto& entry : host.journal().entries()) {
        if (entry.name == "CVarManagerWrapper::registerCvar" || entry.name == "CVarManagerWrapper::registerNotifier") {
            registered.push_back(std::get<std::string>(entry.args[0]));
        } else if (entry.name == "CVarWrapper::addOnValueChanged") {
            registered.push_back("callback on " + entry.obj);
        }
    }
    EXPECT_THAT(registered,
                ElementsAre("disableControls", "callback on cvar:disableControls", "preShotMovement",
                            "callback on cvar:preShotMovement", "vandrel_difficulty",
                            "callback on cvar:vandrel_difficulty", "enable_random_spawns",
                            "callback on cvar:enable_random_spawns", "beginVandrel", "exitVandrel"));
    const auto notifiers = opsNamed(host.journal().entries(), "CVarManagerWrapper::registerNotifier");
    EXPECT_EQ(std::get<std::string>(notifiers[0].args[1]), "Begin Vandrel");
    EXPECT_EQ(std::get<std::string>(notifiers[1].args[1]), "Exit Vandrel");
    EXPECT_EQ(std::get<std::int64_t>(notifiers[0].args[2]), 4);
    EXPECT_EQ(std::get<std::int64_t>(notifiers[1].args[2]), 4);
    EXPECT_TRUE(host.consoleLog().lines().empty()) << "registration logs nothing";
}

using Settings = testkit::EngineTest;

TEST_F(Settings, DifficultyStoresAndLogsTheFactor) {
    struct Case {
        const char* value;
        float factor;
        const char* line;
    };
    // Each value differs from the one before, so each is a change.
    const Case cases[] = {
        {"0", 1.0f, "Difficulty: 1.000000"},       {"999", 0.001f, "Difficulty: 0.001000"},
        {"1000", 0.0f, "Difficulty: 0.000000"},    {"1500", -0.5f, "Difficulty: -0.500000"},
        {"250.5", 0.7495f, "Difficulty: 0.749500"}, {"-100", 1.1f, "Difficulty: 1.100000"},
        {"400", 0.6f, "Difficulty: 0.600000"},
    };
    for (const auto& c : cases) {
        host.consoleLog().clear();
        host.console().execute(std::string("vandrel_difficulty ") + c.value);
        EXPECT_FLOAT_EQ(run().difficultyFactor, c.factor) << c.value;
        EXPECT_THAT(host.consoleLog().lines(), ElementsAre(c.line)) << c.value;
    }
    EXPECT_EQ(run().difficultyFactor, 0.6f);
}

TEST_F(Settings, SwitchesCarryTheirValueSilently) {
    struct Case {
        const char* command;
        bool RunState::*field;
        bool expected;
    };
    const Case cases[] = {
        {"enable_random_spawns 1", &RunState::randomSpawns, true},
        {"enable_random_spawns 0", &RunState::randomSpawns, false},
        {"disableControls 0", &RunState::disableControls, false},
        {"disableControls 1", &RunState::disableControls, true},
        {"preShotMovement 0", &RunState::preShotMovement, false},
        {"preShotMovement 1", &RunState::preShotMovement, true},
    };
    for (const auto& c : cases) {
        host.console().execute(c.command);
        EXPECT_EQ(run().*c.field, c.expected) << c.command;
    }
    EXPECT_TRUE(host.consoleLog().lines().empty());
}

TEST_F(Settings, ASwitchChangeDuringARunTestsNothing) {
    engine->startDrill();
    tick();
    host.console().execute("disableControls 0");
    EXPECT_FALSE(run().disableControls);
    EXPECT_EQ(run().phase, ShotPhase::CarReadyWait);
}

using Notifiers = testkit::PluginTest;

TEST_F(Notifiers, ExtraWordsAreIgnored) {
    host.journal().clear();
    host.console().execute("beginVandrel");
    const auto plain = opNames(host.journal().entries());
    host.console().execute("exitVandrel");
    host.journal().clear();
    host.console().execute("beginVandrel now please \"with quotes\" {} %s");
    EXPECT_EQ(opNames(host.journal().entries()), plain);
    EXPECT_EQ(host.hooks().count(), 3);
}

TEST_F(Notifiers, ExitWhileIdleStillRemovesTheHooks) {
    host.journal().clear();
    host.console().execute("exitVandrel extra");
    EXPECT_THAT(opNames(host.journal().entries()),
                ElementsAre("GameWrapper::UnhookEvent", "GameWrapper::UnhookEvent", "GameWrapper::UnhookEvent",
                            "GameWrapper::UnregisterDrawables"));
}

TEST_F(Notifiers, UnloadEndsARunAndLeavesTheVariables) {
    host.console().execute("beginVandrel");
    ASSERT_EQ(host.hooks().count(), 3);
    plugin->unload();
    EXPECT_EQ(plugin->leftoverAtUnload(), 0);
    EXPECT_EQ(host.console().cvarNames().size(), 4u);
}

}  // namespace
