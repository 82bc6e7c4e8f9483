// A plugin that registers a new console variable, hook or drawable every
// frame (tests/sim/fake/flood_plugin.cpp) fills the host's table of that kind
// to its limit and no further, and the console says so once.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "host/host.h"
#include "host/loader.h"
#include "host/table_limit.h"

namespace {

struct Flood {
    const char* name;
    const char* setting;  // the flood's variable: registrations a frame
    std::function<std::size_t(const host::Host&)> held;
    std::size_t most;
    const char* refusal;  // how the console's line starts
    friend std::ostream& operator<<(std::ostream& out, const Flood& f) { return out << f.name; }
};

class FloodingRegistrations : public ::testing::TestWithParam<Flood> {};

TEST_P(FloodingRegistrations, StopAtTheTablesLimitWithOneLine) {
    const Flood& f = GetParam();
    host::Host host;
    host::LoadedPlugin plugin(host, FAKE_FLOOD_PLUGIN);
    host.console().execute(std::string("flood_texts 0; flood_log_lines 0; ") + f.setting + " 3; beginVandrel");
    // Three a frame: the limit is passed within the frame that reaches it,
    // and then every frame for long after.
    for (std::size_t frame = 0; frame < f.most; ++frame) host.frame();
    EXPECT_EQ(f.held(host), f.most);

    int refusals = 0;
    for (const std::string& line : host.consoleLog().lines()) refusals += line.starts_with(f.refusal) ? 1 : 0;
    EXPECT_EQ(refusals, 1) << "one line when the table fills up, not one a refusal";
    EXPECT_EQ(host.exceptionsCaught(), 0);

    // The flood's own variables still answer once the console is full.
    host.console().execute("flood_texts 2");
    host.frame();
    EXPECT_EQ(host.canvas().texts.size(), 2u);
    plugin.unload();
    EXPECT_EQ(host.hooks().count(), 0);
    EXPECT_EQ(host.drawables().count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FloodingRegistrations,
    ::testing::Values(
        Flood{"console_variables", "flood_new_cvars",
              [](const host::Host& h) { return h.console().cvarNames().size(); }, host::kMostConsoleVariables,
              "host: the console holds at most 1000 console variables: \"flood_new_"},
        Flood{"hooks", "flood_new_hooks", [](const host::Host& h) { return std::size_t(h.hooks().count()); },
              host::kMostHooks, "host: at most 1000 hooks at once: \"Function Flood.Flood.Event"},
        // The flood's own drawable is one of them.
        Flood{"drawables", "flood_new_drawables",
              [](const host::Host& h) { return std::size_t(h.drawables().count()); }, host::kMostDrawables,
              "host: at most 1000 drawables at once: this one is not registered"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
