// The HUD's counts read back from the canvas, and the scripted keeper that saves the shots its plan names.
#include "kit/drill_run.h"

#include <stdexcept>

#include "sim/hud_text.h"

namespace testkit {

// Turns the HUD's drawn text into counts, and plays a drill by moving the ball in straight lines
// until those counts satisfy a condition. ScriptedKeeper::playFrame hands step() to the host's
// frame and then advances the clock; playUntil reads the canvas after each such frame. A count
// with no matching HUD line stays -1, and if a kind is drawn twice the later text wins.
HudCounts readHud(const host::Canvas& canvas) {
    HudCounts counts;
    for (const auto& text : canvas.texts) {
        const sim::HudLine line = sim::readHudLine(text.text);
        switch (line.kind) {
            case sim::HudLine::Kind::Score: counts.score = line.score; break;
            case sim::HudLine::Kind::Counts:
                counts.saves = line.saves;
                counts.attempts = line.attempts;
                break;
            case sim::HudLine::Kind::Completed: counts.completed = true; break;
            case sim::HudLine::Kind::Other: break;
        }
    }
    return counts;
}

void startRunAndFireFirstShot(host::Host& host) {
    host.console().execute("beginVandrel");
    host.frame();
    // Each advance is 1 ms longer than its wait, and the frame after it lets the plugin act on the
    // new time.
    host.clock().advance(751.0);
    host.frame();
    host.clock().advance(2001.0);
    host.frame();
}

ScriptedKeeper::ScriptedKeeper(host::Host& host, SavePlan saves, double frameMs)
    : host_(host), saves_(std::move(saves)), frameMs_(frameMs) {}

void ScriptedKeeper::step() {
    host::World& world = host_.world();
    host::Ball& ball = world.ball;
    const bool moving = ball.velocity.X != 0.0f || ball.velocity.Y != 0.0f || ball.velocity.Z != 0.0f;
    // A missing or resting ball ends the flight, so the next movement counts as a new shot.
    if (!world.ballPresent || !moving) {
        inFlight_ = false;
        return;
    }
    if (!inFlight_) {
        inFlight_ = true;
        touched_ = false;
        // Counted before the plan is asked, so the first shot is number 1.
        ++shotsFired_;
    }
    const float seconds = static_cast<float>(frameMs_ / 1000.0);
    ball.location.X += ball.velocity.X * seconds;
    ball.location.Y += ball.velocity.Y * seconds;
    ball.location.Z += ball.velocity.Z * seconds;
    // Until it answers true, the plan is asked again on each frame past the line, so its answer
    // should depend on the shot number alone. touched_ limits a flight to one touch, although the
    // cleared ball may stay beyond the line for several frames.
    if (!touched_ && ball.location.Y < kTouchLineY && saves_(shotsFired_)) {
        touched_ = true;
        // Set before the hook fires, so its handlers already see the ball moving away from goal.
        ball.velocity = {0.0f, 1500.0f, 300.0f};  // cleared back up the field
        host_.hooks().fire(kBallHitFunction);
    }
}

void ScriptedKeeper::playFrame() {
    host_.frame([this] { step(); });
    host_.clock().advance(frameMs_);
    ++framesPlayed_;
}

HudCounts ScriptedKeeper::playUntil(const std::function<bool(const HudCounts&)>& done, int maxFrames) {
    // With maxFrames at 0 this reading is returned as it is, without asking done.
    HudCounts hud = readHud(host_.canvas());
    for (int frame = 0; frame < maxFrames; ++frame) {
        playFrame();
        hud = readHud(host_.canvas());
        if (done(hud)) break;
    }
    return hud;
}

HudCounts ScriptedKeeper::playToCompletion() {
    // At the default 120 frames a second this is about 216,000 frames.
    const int halfAnHour = static_cast<int>(30.0 * 60.0 * 1000.0 / frameMs_);
    const HudCounts hud = playUntil([](const HudCounts& h) { return h.completed; }, halfAnHour);
    if (!hud.completed) throw std::runtime_error("the drill did not complete");
    return hud;
}

}  // namespace testkit
