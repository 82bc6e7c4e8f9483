// The shipped library as the host runs it: loaded with LoadLibrary by the
// stand-in host's loader, a drill started from the console, frames simulated
// until shots are counted both ways, the drill stopped and the library freed.
// The loader installs the host's simulated clock through vandrelUseClock, so
// a minute of game time passes in milliseconds; on the system clock no shot
// would come in time.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/loader.h"
#include "plugin_path.h"

namespace {

constexpr double kFrameMs = 1000.0 / 120.0;
constexpr int kMaxFrames = 120 * 60;  // a minute of game time: a few shots take seconds
constexpr float kTouchLineY = -4400.0f;  // where the scripted keeper reaches the ball

struct HudCounts {
    int score = -1;
    int saves = -1;
    int attempts = -1;
};

// What the plugin drew on the canvas this frame.
HudCounts readHud(host::Host& host) {
    HudCounts counts;
    for (const auto& text : host.canvas().texts) {
        std::sscanf(text.text.c_str(), "Score: %d", &counts.score);
        std::sscanf(text.text.c_str(), "Saves/Attempts: %d/%d", &counts.saves, &counts.attempts);
    }
    return counts;
}

// The world's physics for this check: the ball flies in a straight line, and
// every other shot the keeper touches it before the line (a save) while the
// others are let through (goals).
class ScriptedKeeper {
public:
    explicit ScriptedKeeper(host::Host& host) : host_(host) {}

    void step() {
        host::World& world = host_.world();
        Ball& ball = world.ball;
        const bool moving = ball.velocity.X != 0.0f || ball.velocity.Y != 0.0f || ball.velocity.Z != 0.0f;
        if (!world.ballPresent || !moving) {
            inFlight_ = false;
            return;
        }
        if (!inFlight_) {
            inFlight_ = true;
            touched_ = false;
            ++shotsFired_;
        }
        const float seconds = static_cast<float>(kFrameMs / 1000.0);
        ball.location.X += ball.velocity.X * seconds;
        ball.location.Y += ball.velocity.Y * seconds;
        ball.location.Z += ball.velocity.Z * seconds;
        const bool saveThisOne = shotsFired_ % 2 == 1;
        if (saveThisOne && !touched_ && ball.location.Y < kTouchLineY) {
            touched_ = true;
            ball.velocity = {0.0f, 1500.0f, 300.0f};  // cleared back up the field
            host_.fireHook(kBallHitFunction);
        }
    }

    int shotsFired() const { return shotsFired_; }

private:
    using Ball = host::Ball;
    host::Host& host_;
    bool inFlight_ = false;
    bool touched_ = false;
    int shotsFired_ = 0;
};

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

    host.execute("beginVandrel");
    EXPECT_EQ(host.hookCount(), 3);
    EXPECT_EQ(host.drawableCount(), 1);

    ScriptedKeeper keeper(host);
    HudCounts hud;
    int frames = 0;
    for (; frames < kMaxFrames && hud.attempts < 3; ++frames) {
        host.frame([&] { keeper.step(); });
        host.advance(kFrameMs);
        hud = readHud(host);
    }
    ASSERT_GE(hud.attempts, 3) << "after " << frames << " frames, " << keeper.shotsFired() << " shots fired";
    EXPECT_GE(hud.saves, 1);
    EXPECT_GE(hud.attempts - hud.saves, 1) << "no goal was counted";
    EXPECT_GT(hud.score, 0) << "saves score points";
    EXPECT_EQ(host.world().explosions, hud.attempts - hud.saves) << "every goal explodes the ball";
    EXPECT_EQ(countLinesStartingWith(host.consoleLog(), "******Starting vandrel*******"), 1);
    EXPECT_GE(countLinesStartingWith(host.consoleLog(), "SPEED == "), hud.attempts);
    EXPECT_EQ(host.exceptionsCaught(), 0);

    host.execute("exitVandrel");
    EXPECT_EQ(host.hookCount(), 0);
    EXPECT_EQ(host.drawableCount(), 0);
    for (int i = 0; i < 240; ++i) {
        host.frame([&] { keeper.step(); });
        host.advance(kFrameMs);
    }
    EXPECT_TRUE(host.canvas().texts.empty()) << "the HUD is still drawn after exitVandrel";

    plugin.unload();
    EXPECT_EQ(plugin.leftoverAtUnload(), 0);
    EXPECT_EQ(GetModuleHandleW(L"Vandrel.dll"), nullptr) << "the library stayed mapped after unload";
}

}  // namespace
