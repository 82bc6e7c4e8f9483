// Console variables and notifiers: registration, the values they carry into
// the engine, and the start and stop commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>

#include "drill/console_variables.h"
#include "kit/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using testkit::opNames;
using testkit::opsNamed;

using Registration = testkit::PluginTest;

TEST_F(Registration, VariablesThenNotifiersInOrder) {
    std::vector<std::string> registered;
    for (const auto& entry : host.journal().entries()) {
        // Only registrations and callback attachments are collected, in journal order; other calls
        // made while loading do not affect the comparison.
        if (testkit::isCall(entry, host::Call::CvarManagerRegisterCvar) || testkit::isCall(entry, host::Call::CvarManagerRegisterNotifier)) {
            registered.push_back(std::get<std::string>(entry.args[0]));
        } else if (testkit::isCall(entry, host::Call::CvarAddOnValueChanged)) {
            registered.push_back("callback on " + entry.obj);
        }
    }
    std::vector<std::string> expected;
    // The callback must follow its own variable directly, before the next variable is registered.
    // Both notifiers come after the last variable.
    for (const drill::ConsoleVariable& row : drill::kConsoleVariables) {
        expected.push_back(row.name);
        expected.push_back(std::string("callback on cvar:") + row.name);
    }
    expected.push_back("beginVandrel");
    expected.push_back("exitVandrel");
    EXPECT_EQ(registered, expected);
    const auto notifiers = opsNamed(host.journal().entries(), host::Call::CvarManagerRegisterNotifier);
    EXPECT_EQ(std::get<std::string>(notifiers[0].args[1]), "Begin Vandrel");
    EXPECT_EQ(std::get<std::string>(notifiers[1].args[1]), "Exit Vandrel");
    EXPECT_EQ(std::get<std::int64_t>(notifiers[0].args[2]), 4);
    EXPECT_EQ(std::get<std::int64_t>(notifiers[1].args[2]), 4);
    EXPECT_TRUE(host.consoleLog().lines().empty()) << "registration logs nothing";
}

// What players and their saved settings rely on, as the README lists it: the
// names, the defaults, the descriptions the host's console shows, and which
// of the run's settings each variable drives (none: the difficulty, whose
// factor is checked below). Written out here, apart from the table, so that a
// change to any of them is a deliberate one; a new variable needs its entry.
struct Published {
    const char* name;
    const char* defaultText;
    const char* description;
    // A pointer to member, so one loop can check any switch through run().*flag; null marks a
    // variable that drives no switch.
    bool RunState::*flag;
};

const Published kPublished[] = {
    {"disableControls", "1", "Set to 1 to disable car controls prior to the shot", &RunState::disableControls},
    {"preShotMovement", "1", "Set to 1 to turn on pre shot movement", &RunState::preShotMovement},
    {"vandrel_difficulty", "400.0",
     "Higher numbers make the drill harder by increasing the average speed of the shots", nullptr},
    {"enable_random_spawns", "0", "Set to 1 to enable multiple different spawn locations for the car",
     &RunState::randomSpawns},
};

// Looks a row up by the text of its name, so the order of kPublished need not follow the plugin's
// table. Returns null for an unknown name, which callers must assert on before using the row.
const Published* publishedAs(const std::string& name) {
    for (const Published& p : kPublished) {
        if (name == p.name) return &p;
    }
    return nullptr;
}

TEST_F(Registration, EachVariableIsRegisteredAsPublished) {
    // Compares only the number of rows, at compile time; whether the names agree is found by the
    // lookup in the loop.
    static_assert(std::size(kPublished) == std::size(drill::kConsoleVariables),
                  "a new console variable needs its published name, default and description here");
    const auto registrations = opsNamed(host.journal().entries(), host::Call::CvarManagerRegisterCvar);
    ASSERT_EQ(registrations.size(), std::size(kPublished));
    for (const auto& registration : registrations) {
        const std::string name = std::get<std::string>(registration.args[0]);
        const Published* published = publishedAs(name);
        ASSERT_NE(published, nullptr) << name << " is registered but not published";
        // The default is compared as text, not as a number: "400" would not match "400.0".
        EXPECT_EQ(std::get<std::string>(registration.args[1]), published->defaultText) << name;
        EXPECT_EQ(std::get<std::string>(registration.args[2]), published->description) << name;
    }
}

using Settings = testkit::EngineTest;

// The expected factor is 1 - value / 1000, with no clamping at either end: 250.5 gives 0.7495,
// 1500 gives -0.5 and -100 gives 1.1. The logged line shows it with six decimals.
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
        // Cleared for each value, so ElementsAre proves that one change logs exactly one line.
        host.consoleLog().clear();
        host.console().execute(std::string("vandrel_difficulty ") + c.value);
        EXPECT_FLOAT_EQ(run().difficultyFactor, c.factor) << c.value;
        EXPECT_THAT(host.consoleLog().lines(), ElementsAre(c.line)) << c.value;
    }
    // Exact, where the loop allows a few units of rounding: 400 must give the very float 0.6f.
    EXPECT_EQ(run().difficultyFactor, 0.6f);
}

TEST_F(Settings, SwitchesCarryTheirValueSilently) {
    int switches = 0;
    for (const drill::ConsoleVariable& row : drill::kConsoleVariables) {
        const Published* published = publishedAs(row.name);
        ASSERT_NE(published, nullptr) << row.name;
        // Variables that are not switches must be published without a flag, so the two tables have
        // to agree on which is which.
        if (row.mirror != drill::Mirror::Switch) {
            EXPECT_EQ(published->flag, nullptr) << row.name << " is published as a switch";
            continue;
        }
        ASSERT_NE(published->flag, nullptr) << row.name << " is published as driving none of the run's switches";
        ++switches;
        // Going 0, 1, 0 sets both states and changes the value at least twice, whichever default
        // the switch starts from; a flag that is stuck or inverted fails.
        for (const char* value : {"0", "1", "0"}) {
            host.console().execute(std::string(row.name) + " " + value);
            EXPECT_EQ(run().*published->flag, value[0] == '1') << row.name << " " << value;
        }
    }
    // Without this the test would pass if the table held no switches at all.
    EXPECT_GT(switches, 0);
    // Checked once after the loop, so it covers every command above: unlike the difficulty, a
    // switch logs nothing.
    EXPECT_TRUE(host.consoleLog().lines().empty());
}

TEST_F(Settings, ASwitchChangeDuringARunTestsNothing) {
    engine->startDrill();
    tick();
    // No tick follows this command, so the phase checked below is the one the change itself left
    // behind.
    host.console().execute("disableControls 0");
    EXPECT_FALSE(run().disableControls);
    EXPECT_EQ(run().phase, ShotPhase::CarReadyWait);
}

using Notifiers = testkit::PluginTest;

TEST_F(Notifiers, ExtraWordsAreIgnored) {
    host.journal().clear();
    host.console().execute("beginVandrel");
    // The calls of a plain start, kept as the reference for the start with extra words.
    const auto plain = opNames(host.journal().entries());
    // Ends the first run, so that the second start also begins from idle; the journal is then
    // cleared to leave this exit out of the comparison.
    host.console().execute("exitVandrel");
    host.journal().clear();
    host.console().execute("beginVandrel now please \"with quotes\" {} %s");
    // Compares the names and order of the calls, not their arguments.
    EXPECT_EQ(opNames(host.journal().entries()), plain);
    EXPECT_EQ(host.hooks().count(), 3);
}

TEST_F(Notifiers, ExitWhileIdleStillRemovesTheHooks) {
    host.journal().clear();
    // No run was started, yet the exit must make the same removal calls: three unhooks, then the
    // drawables. ElementsAre also rejects any further call.
    host.console().execute("exitVandrel extra");
    EXPECT_THAT(opNames(host.journal().entries()),
                ElementsAre("GameWrapper::UnhookEvent", "GameWrapper::UnhookEvent", "GameWrapper::UnhookEvent",
                            "GameWrapper::UnregisterDrawables"));
}

TEST_F(Notifiers, UnloadEndsARunAndLeavesTheVariables) {
    host.console().execute("beginVandrel");
    // Confirms that the run is under way; otherwise the unload would have no hooks to remove and
    // the check after it would prove little.
    ASSERT_EQ(host.hooks().count(), 3);
    plugin->unload();
    EXPECT_EQ(plugin->leftoverAtUnload(), 0);
    // The variables outlive the plugin: after the unload the console still holds as many as the
    // table lists.
    EXPECT_EQ(host.console().cvarNames().size(), std::size(drill::kConsoleVariables));
}

}  // namespace
