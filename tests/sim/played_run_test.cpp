// A person's run (scripted here as the play window would give it: the car's
// input, typed console lines, the settings page's pointer, a reload) recorded
// in-process, then played again by the built vandrel-sim with --inputs: the
// trace it writes is the recorded one, byte for byte. And every kind of
// trace that cannot be played again is refused, with nothing written.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/ui/settings_screen.h"
#include "kit/program.h"
#include "kit/trace_file.h"
#include "sim/drill_session.h"
#include "sim/simulation.h"
#include "sim/trace_vocabulary.h"
#include "sim/trace_writer.h"

namespace {

// -------------------------------------------------------------- the person

// The page headless in the play window's layout, as --inputs keeps it.
class ScreenPage final : public sim::PageScreen {
public:
    ScreenPage(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page)
        : screen_(host, page, host::ui::playScreenLayout()) {}
    void frame(const sim::PageActions& page) override { screen_.frame({ImVec2(page.pointer.X, page.pointer.Y), page.down}); }

private:
    host::ui::SettingsScreen screen_;
};

// Where the page's slider is in the play layout: the fifth row of the page
// window (a button, three switches, the slider), Dear ImGui's default style.
constexpr float kSliderY = 560.0f + 19.0f + 8.0f + 4 * 23.0f + 9.0f;

// What a person does, frame by frame: drives about, types into the console,
// drags the difficulty slider, reloads the plugin, stops and restarts the
// drill, and closes the window at `frames`.
sim::FrameActions personAt(std::int64_t frame, int hz) {
    const auto second = [hz](double s) { return static_cast<std::int64_t>(s * hz); };
    sim::FrameActions actions;
    actions.drive.Throttle = frame % second(2.0) < second(1.0) ? 1.0f : -0.5f;
    actions.drive.Steer = static_cast<float>((frame / second(0.5)) % 3) - 1.0f;
    actions.drive.Jump = frame % second(3.0) == second(2.5) ? 1 : 0;
    actions.drive.HoldingBoost = actions.drive.ActivateBoost = frame % second(4.0) < second(0.5) ? 1 : 0;
    if (frame == second(1.0)) actions.typed = {"vandrel_difficulty 700", "no_such_command"};
    if (frame >= second(2.0) && frame < second(4.0)) {
        actions.page.shown = true;
        const std::int64_t into = frame - second(2.0);
        actions.page.pointer = {200.0f + static_cast<float>(into % second(1.0)) * 400.0f / static_cast<float>(hz), kSliderY};
        actions.page.down = into > 2 && into < second(1.0);
    }
    if (frame == second(5.0)) actions.reload = true;
    if (frame == second(6.0)) actions.typed = {"beginVandrel"};
    if (frame == second(9.0)) actions.typed = {"exitVandrel", "beginVandrel"};
    return actions;
}

struct Recorded {
    std::string trace;
    sim::RunResult result;
};

Recorded recordPerson(std::uint32_t seed, int hz, double seconds) {
    Recorded recorded{testkit::freshDir("person") + "/played.jsonl", {}};
    sim::TraceWriter trace(recorded.trace);
    sim::SimSettings settings;
    settings.pluginPath = VANDREL_PLUGIN_PATH;
    settings.driver = sim::Driver::Person;
    settings.seed = seed;
    settings.frameHz = hz;
    settings.pageScreens = [](host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page) {
        return std::unique_ptr<sim::PageScreen>(new ScreenPage(host, page));
    };
    {
        sim::DrillSession session(settings, {}, &trace);
        session.startDrill();
        while (!session.over() && session.simulatedSeconds() < seconds) session.stepFrame(personAt(session.frame(), hz));
        recorded.result = session.finish("window closed");
    }
    EXPECT_TRUE(trace.commit());
    return recorded;
}

testkit::ProgramResult playAgain(const std::vector<std::string>& args) { return testkit::runProgram(VANDREL_SIM_PATH, args); }

// The keeper bot's whole drill, recorded by the program.
std::string botRecording(std::uint32_t seed) {
    const std::string path = testkit::freshDir("bot") + "/bot.jsonl";
    const auto run = playAgain({"--seed", std::to_string(seed), "--trace", path, "--quiet"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return testkit::readFile(path);
}

int countSim(const std::vector<testkit::TraceLine>& lines, sim::trace::SimKindView kind) {
    int count = 0;
    for (const auto& line : lines) count += line.isSim(kind) ? 1 : 0;
    return count;
}

// -------------------------------------------------------------- the tests

TEST(PlayedRun, PlaysAgainToTheByteOverSeedsAndFrameRates) {
    struct Case {
        std::uint32_t seed;
        int hz;
    };
    for (const Case c : {Case{3, 120}, Case{7, 60}, Case{11, 1000}, Case{1, 20}}) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.hz << " Hz");
        const Recorded recorded = recordPerson(c.seed, c.hz, 11.0);
        const auto lines = testkit::readTrace(recorded.trace);
        // Every kind of action reached the trace, and the page moved the slider.
        for (const sim::trace::SimKindView kind : {sim::trace::SimKindView(sim::trace::kDrive), sim::trace::SimKindView(sim::trace::kTyped),
                                                    sim::trace::SimKindView(sim::trace::kPage), sim::trace::SimKindView(sim::trace::kReload)}) {
            EXPECT_GT(countSim(lines, kind), 0) << kind.name;
        }
        EXPECT_EQ(lines.front().json()["session"]["driver"], "person");
        EXPECT_EQ(lines.back().json()["ended"], "window closed");

        const std::string again = testkit::freshDir("again") + "/again.jsonl";
        const auto played = playAgain({"--inputs", recorded.trace, "--trace", again, "--quiet"});
        EXPECT_EQ(played.exitCode, 0) << played.err;  // it ran to where its recording ended, as it ended
        EXPECT_TRUE(testkit::readFile(again) == testkit::readFile(recorded.trace)) << "the trace played again differs";
    }
}

TEST(PlayedRun, TheSliderDraggedOnThePageChangesTheDifficulty) {
    const Recorded recorded = recordPerson(5, 120, 4.5);
    // The typed line sets it through the console; only the page's slider
    // calls the variable's setValue.
    int setByThePage = 0;
    for (const auto& line : testkit::readTrace(recorded.trace)) {
        setByThePage += line.isOp(host::Call::CvarSetValue) && line.obj == "cvar:vandrel_difficulty" ? 1 : 0;
    }
    EXPECT_GT(setByThePage, 0) << "the drag on the page set no difficulty";
}

// Each kind of trace that cannot be played again, refused with exit code 2
// and a reason, and nothing written: no trace, no summary folder.
TEST(PlayedRun, RefusesATraceThatCannotBePlayedAgain) {
    const Recorded recorded = recordPerson(9, 120, 3.0);
    const std::string whole = testkit::readFile(recorded.trace);
    const std::size_t lastLine = whole.rfind('\n', whole.size() - 2) + 1;

    struct Bad {
        const char* name;
        std::string bytes;
        std::vector<std::string> extra;  // more options
        const char* reason;
    };
    std::string edited = whole;
    edited.replace(edited.find("\"line\":\"vandrel_difficulty 700\"") + 28, 3, "999");
    std::string oldFormat = whole;
    oldFormat.replace(oldFormat.find(",\"format\":2"), 11, "");
    const Bad cases[] = {
        {"cut at a line's end", whole.substr(0, lastLine), {}, "cut short"},
        {"cut inside a line", whole.substr(0, whole.size() / 2), {}, "cut short"},
        {"an action edited", edited, {}, "edited"},
        {"from before runs kept their inputs", oldFormat, {}, "another format"},
        {"another format's number", std::string(whole).replace(whole.find(",\"format\":2"), 11, ",\"format\":3"), {}, "format 3"},
        {"not a trace", "{\"shots\":[]}\n", {}, "not a vandrel-sim trace"},
        {"empty", "", {}, "empty"},
        {"another plugin's", botRecording(3), {"--plugin", VANDREL_PLANTED_PLUGIN}, "parts from the recording"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = testkit::freshDir("bad");
        testkit::writeFile(dir + "/recorded.jsonl", c.bytes);
        std::vector<std::string> args{"--inputs", dir + "/recorded.jsonl", "--trace", dir + "/again.jsonl", "--out",
                                      dir + "/out", "--quiet"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto played = playAgain(args);
        EXPECT_EQ(played.exitCode, 2);
        EXPECT_NE(played.err.find(c.reason), std::string::npos) << played.err;
        EXPECT_EQ(testkit::filesIn(dir), std::set<std::string>{"recorded.jsonl"});
    }
}

TEST(PlayedRun, SettingsTheRecordingFixesAreRefusedBesideIt) {
    const Recorded recorded = recordPerson(2, 120, 1.0);
    const std::pair<const char*, const char*> settings[] = {
        {"--seed", "1"}, {"--frame-hz", "60"}, {"--keeper-skill", "0.5"}, {"--exec", "beginVandrel"}, {"--max-seconds", "10"}};
    for (const auto& [option, value] : settings) {
        const auto played = playAgain({"--inputs", recorded.trace, option, value});
        EXPECT_EQ(played.exitCode, 2) << option;
        EXPECT_NE(played.err.find(std::string(option) + " does not go with it"), std::string::npos) << played.err;
    }
    const auto overwrite = playAgain({"--inputs", recorded.trace, "--trace", recorded.trace});
    EXPECT_EQ(overwrite.exitCode, 2) << "an output naming the recording";
    EXPECT_NE(overwrite.err.find("is the recording that --inputs plays again"), std::string::npos) << overwrite.err;
}

// The question a developer asks after playing: does my change alter the
// drill for the run I just played? Both builds play the same recording.
TEST(PlayedRun, ComparesTwoBuildsOnTheSameRecording) {
    const std::string dir = testkit::freshDir("compare");
    const auto bot = playAgain({"--seed", "7", "--trace", dir + "/bot.jsonl", "--quiet"});
    ASSERT_EQ(bot.exitCode, 0) << bot.err;
    const auto same = playAgain({"--inputs", dir + "/bot.jsonl", "--compare", VANDREL_PLUGIN_PATH, "--quiet"});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    const auto differ = playAgain({"--inputs", dir + "/bot.jsonl", "--plugin", VANDREL_PLANTED_PLUGIN, "--compare",
                                   VANDREL_PLUGIN_PATH, "--quiet"});
    EXPECT_EQ(differ.exitCode, 1) << differ.out << differ.err;
    EXPECT_NE(differ.out.find("Shots that differ"), std::string::npos) << differ.out;

    // A person's run ends where they closed the window: still comparable.
    const Recorded person = recordPerson(4, 120, 3.0);
    const auto closed = playAgain({"--inputs", person.trace, "--compare", VANDREL_PLUGIN_PATH, "--quiet"});
    EXPECT_EQ(closed.exitCode, 0) << closed.out << closed.err;
}

}  // namespace
