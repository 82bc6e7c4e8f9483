// A drill session that ends before its drill is played out (the plugin does
// not load, the console refuses a command, the program gives up between the
// load and the drill, a stop before the first frame) still unloads the
// plugin it loaded, once, and still gives the trace its session line first.
// vandrel-sim never commits the trace of most of these runs, so only a
// session of the test's own shows it. And a person's session holds several
// drills, each reported on its own as its HUD showed it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

#include "host/loader.h"
#include "kit/program.h"
#include "kit/trace_file.h"
#include "sim/drill_session.h"
#include "sim/hud_text.h"
#include "sim/tally.h"
#include "sim/simulation.h"
#include "sim/trace_writer.h"

namespace {

struct EarlyEnd {
    const char* name;
    std::string pluginPath;
    std::string exec;
    // What the program does with the session once it has loaded.
    std::function<void(sim::DrillSession&, std::atomic<bool>& stop)> play;
    enum class Thrown { Nothing, LoadError, ExecRefused } thrown;
    int loads;  // "load" fires in the trace; each must be matched by an "unload"
};

int firesOf(const std::vector<testkit::TraceLine>& lines, host::Call fire) {
    int count = 0;
    for (const auto& line : lines) count += line.isFire(fire) ? 1 : 0;
    return count;
}

TEST(DrillSession, EndedEarlyUnloadsThePluginAndStillWritesTheSessionLine) {
    const EarlyEnd cases[] = {
        {"a plugin that does not load", "/nonexistent/Vandrel.so", "", {}, EarlyEnd::Thrown::LoadError, 0},
        {"a refused command", VANDREL_PLUGIN_PATH, "no_such_command", {}, EarlyEnd::Thrown::ExecRefused, 1},
        {"given up between the load and the drill (an output that cannot be opened)", VANDREL_PLUGIN_PATH, "",
         [](sim::DrillSession&, std::atomic<bool>&) {}, EarlyEnd::Thrown::Nothing, 1},
        {"stopped before its first frame", VANDREL_PLUGIN_PATH, "",
         [](sim::DrillSession& session, std::atomic<bool>& stop) {
             stop = true;
             session.startDrill();
             EXPECT_TRUE(session.over());
             const sim::RunResult result = session.finish();
             EXPECT_EQ(result.end, sim::RunEnd::Interrupted);
             EXPECT_EQ(result.frames, 0);
         },
         EarlyEnd::Thrown::Nothing, 1},
    };
    for (const auto& c : cases) {
        const std::string path = testkit::freshDir("trace") + "/trace.jsonl";
        sim::TraceWriter trace(path);
        sim::SimSettings settings;
        settings.pluginPath = c.pluginPath;
        settings.exec = c.exec;
        std::atomic<bool> stop{false};
        EarlyEnd::Thrown thrown = EarlyEnd::Thrown::Nothing;
        try {
            sim::DrillSession session(settings, {}, &trace, &stop);
            if (c.play) c.play(session, stop);
        } catch (const host::LoadError&) {
            thrown = EarlyEnd::Thrown::LoadError;
        } catch (const sim::ExecRefused&) {
            thrown = EarlyEnd::Thrown::ExecRefused;
        }
        EXPECT_EQ(thrown, c.thrown) << c.name;
        ASSERT_TRUE(trace.commit()) << c.name;

        const auto lines = testkit::readTrace(path);
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.front().kind, testkit::TraceLine::Kind::Session) << c.name;
        EXPECT_EQ(firesOf(lines, host::Call::Load), c.loads) << c.name;
        EXPECT_EQ(firesOf(lines, host::Call::Unload), c.loads) << c.name;
        // A loaded plugin's variables are in the session line however it ended.
        if (c.loads > 0) {
            EXPECT_TRUE(lines.front().json()["session"]["cvars"].contains("vandrel_difficulty")) << c.name;
        }
    }
}

// The HUD as the plugin drew it in the frame just stepped.
struct HudShown {
    int score = -1, saves = -1, attempts = -1;
    bool completed = false;
};

HudShown hudOf(sim::DrillSession& session) {
    HudShown hud;
    for (const host::CanvasText& text : session.canvas().texts) {
        const sim::HudLine line = sim::readHudLine(text.text);
        if (line.kind == sim::HudLine::Kind::Score) hud.score = line.score;
        if (line.kind == sim::HudLine::Kind::Counts) hud.saves = line.saves, hud.attempts = line.attempts;
        hud.completed = hud.completed || line.kind == sim::HudLine::Kind::Completed;
    }
    return hud;
}

// A person plays a drill to its end, plays on, starts the next, leaves it
// with "exitVandrel", starts a third and closes the window: three drills,
// each with its own shots, counts and end, and the session ended by them.
TEST(DrillSession, APersonsSessionReportsEachDrillAsItsHudShowedIt) {
    sim::SimSettings settings;
    settings.pluginPath = VANDREL_PLUGIN_PATH;
    settings.driver = sim::Driver::Person;
    settings.seed = 3;
    settings.frameHz = 30;
    sim::DrillSession session(settings);
    session.startDrill();
    const auto play = [&](double seconds, std::vector<std::string> typed = {}) {
        sim::FrameActions actions;
        actions.typed = std::move(typed);
        session.stepFrame(actions);
        const double until = session.simulatedSeconds() + seconds;
        while (session.simulatedSeconds() < until) session.stepFrame(sim::FrameActions{});
    };

    while (!hudOf(session).completed && session.simulatedSeconds() < 600.0) play(0.0);
    const HudShown first = hudOf(session);
    ASSERT_TRUE(first.completed) << "the first drill did not complete";
    play(5.0);
    EXPECT_FALSE(session.over()) << "a person's session stops at a completed drill";
    EXPECT_TRUE(hudOf(session).completed) << "the HUD stays as the drill left it";

    play(30.0, {"beginVandrel"});
    const HudShown second = hudOf(session);
    ASSERT_GT(second.attempts, 0);
    ASSERT_LT(second.attempts, 50);
    play(2.0, {"exitVandrel"});
    play(1.0, {"beginVandrel"});
    EXPECT_FALSE(session.over());
    const sim::RunResult result = session.finish("window closed");

    EXPECT_EQ(result.end, sim::RunEnd::Interrupted);
    EXPECT_EQ(result.stoppedBy, "window closed");
    ASSERT_EQ(result.drills.size(), 3u);
    const struct {
        sim::DrillEnd end;
        HudShown hud;
    } expected[] = {{sim::DrillEnd::Completed, first}, {sim::DrillEnd::Exited, second}, {sim::DrillEnd::SessionEnded, {0, 0, 0}}};
    for (std::size_t i = 0; i < result.drills.size(); ++i) {
        const sim::DrillRecord& drill = result.drills[i];
        SCOPED_TRACE("drill " + std::to_string(i + 1));
        EXPECT_EQ(drill.number, static_cast<int>(i) + 1);
        EXPECT_EQ(drill.end, expected[i].end);
        EXPECT_EQ(drill.score, expected[i].hud.score);
        EXPECT_EQ(drill.saves, expected[i].hud.saves);
        EXPECT_EQ(drill.attempts, expected[i].hud.attempts);
        ASSERT_EQ(drill.shots.size(), static_cast<std::size_t>(expected[i].hud.attempts));
        long long points = 0;
        for (std::size_t n = 0; n < drill.shots.size(); ++n) {
            EXPECT_EQ(drill.shots[n].drill, drill.number);
            EXPECT_EQ(drill.shots[n].number, static_cast<int>(n) + 1) << "numbered as its HUD counted them";
            points += drill.shots[n].points;
        }
        EXPECT_EQ(points, expected[i].hud.score);
        EXPECT_EQ(sim::tallyShots(drill.shots).total.saves, expected[i].hud.saves);
        if (i > 0) EXPECT_GE(drill.startedAt, result.drills[i - 1].endedAt);
    }
    EXPECT_EQ(result.drills[0].completedAt, result.drills[0].endedAt);
    EXPECT_EQ(result.drills[2].endedAt, result.endedAt);
}

}  // namespace
