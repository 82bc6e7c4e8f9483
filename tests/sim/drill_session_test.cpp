// A drill session that ends before its drill is played out (the plugin does
// not load, the console refuses a command, the program gives up between the
// load and the drill, a stop before the first frame) still unloads the
// plugin it loaded, once, and still gives the trace its session line first.
// vandrel-sim never commits the trace of most of these runs, so only a
// session of the test's own shows it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

#include "host/loader.h"
#include "kit/program.h"
#include "kit/trace_file.h"
#include "sim/drill_session.h"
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

}  // namespace
