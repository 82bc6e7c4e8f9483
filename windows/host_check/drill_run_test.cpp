// The shipped library as the host runs it: loaded with LoadLibrary by the
// stand-in host's loader, a drill started from the console, frames simulated
// until shots are counted both ways, the drill stopped and the library freed.
// The loader installs the host's simulated clock through vandrelUseClock, so
// a minute of game time passes in milliseconds; on the system clock no shot
// would come in time.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "host/loader.h"
#include "kit/drill_run.h"
#include "plugin_path.h"

namespace {

constexpr int kMaxFrames = 120 * 60;  // a minute of game time: a few shots take seconds

int countLinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

TEST(DrillUnderTheHost, RunsShotsToSavesAndGoalsThenStopsAndUnloads) {
    host::Host host;
    host::LoadedPlugin plugin(host, host_check::pluginPathAnsi());
    ASSERT_NE(GetModuleHandleW(L"Vandrel.dll"), nullptr);
    ASSERT_NE(plugin.settingsWindow(), nullptr) << "the plugin object is not a settings window across the boundary";
    EXPECT_EQ(plugin.settingsWindow()->GetSettingsTitle(), "Vandrel");

    host.console().execute("beginVandrel");
    EXPECT_EQ(host.hooks().count(), 3);
    EXPECT_EQ(host.drawables().count(), 1);

    // Every other shot is touched before the line (a save); the others go in.
    testkit::ScriptedKeeper keeper(host, [](int shot) { return shot % 2 == 1; });
    const testkit::HudCounts hud =
        keeper.playUntil([](const testkit::HudCounts& counts) { return counts.attempts >= 3; }, kMaxFrames);
    ASSERT_GE(hud.attempts, 3) << "after " << keeper.framesPlayed() << " frames, " << keeper.shotsFired()
                               << " shots fired";
    EXPECT_GE(hud.saves, 1);
    EXPECT_GE(hud.attempts - hud.saves, 1) << "no goal was counted";
    EXPECT_GT(hud.score, 0) << "saves score points";
    EXPECT_EQ(host.world().explosions, hud.attempts - hud.saves) << "every goal explodes the ball";
    EXPECT_EQ(countLinesStartingWith(host.consoleLog().lines(), "******Starting vandrel*******"), 1);
    EXPECT_GE(countLinesStartingWith(host.consoleLog().lines(), "SPEED == "), hud.attempts);
    EXPECT_EQ(host.exceptionsCaught(), 0);

    host.console().execute("exitVandrel");
    EXPECT_EQ(host.hooks().count(), 0);
    EXPECT_EQ(host.drawables().count(), 0);
    for (int i = 0; i < 240; ++i) keeper.playFrame();
    EXPECT_TRUE(host.canvas().texts.empty()) << "the HUD is still drawn after exitVandrel";

    plugin.unload();
    EXPECT_EQ(plugin.leftoverAtUnload(), 0);
    EXPECT_EQ(GetModuleHandleW(L"Vandrel.dll"), nullptr) << "the library stayed mapped after unload";
}

}  // namespace
