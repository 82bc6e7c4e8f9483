#include "drill_checks.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace fuzzing {

namespace {

constexpr std::string_view kStartLine = "******Starting vandrel*******";
constexpr std::string_view kSpeedPrefix = "SPEED == ";
constexpr int kShotsPerRun = 50;
constexpr int kSpeedCap = 1999;
constexpr LinearColor kHudColor{255.0f, 255.0f, 0.0f, 255.0f};

// The save points of the zone table's weights; any other weight is no zone.
std::optional<int> pointsForWeight(float weight) {
    for (float zoneWeight : {0.1f, 0.5f, 0.25f, 0.75f}) {
        if (weight == zoneWeight) return static_cast<int>(10.0f / zoneWeight);
    }
    return std::nullopt;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool isNeutral(const ControllerInput& in) {
    for (float f : {in.Throttle, in.Steer, in.Pitch, in.Yaw, in.Roll, in.DodgeForward, in.DodgeStrafe}) {
        if (!sameBits(f, 0.0f)) return false;
    }
    return in.Handbrake == 0 && in.Jump == 0 && in.ActivateBoost == 0 && in.HoldingBoost == 0 && in.Jumped == 0;
}

bool sameInput(const ControllerInput& a, const ControllerInput& b) {
    return sameBits(a.Throttle, b.Throttle) && sameBits(a.Steer, b.Steer) && sameBits(a.Pitch, b.Pitch) &&
           sameBits(a.Yaw, b.Yaw) && sameBits(a.Roll, b.Roll) && sameBits(a.DodgeForward, b.DodgeForward) &&
           sameBits(a.DodgeStrafe, b.DodgeStrafe) && a.Handbrake == b.Handbrake && a.Jump == b.Jump &&
           a.ActivateBoost == b.ActivateBoost && a.HoldingBoost == b.HoldingBoost && a.Jumped == b.Jumped;
}

}  // namespace

DrillChecks::DrillChecks(host::Host& host, bool verbose) : host_(host) {
    host_.setConsoleEcho([this, verbose](const std::string& line) {
        if (verbose) std::fprintf(stderr, "    | %s\n", line.c_str());
        onConsoleLine(line);
    });
    host_.world().generateShot = [this](Vector start, Vector target, float speed) {
        return onShotFired(start, target, speed);
    };
}

void DrillChecks::fail(const std::string& what) const {
    std::fprintf(stderr, "\n*** drill invariant broken after %s:\n*** %s\n", context_.c_str(), what.c_str());
    std::abort();
}

void DrillChecks::startOfRun() {
    shotsFired_ = 0;
    explosionsBefore_ = host_.world().explosions;
    plannedSpeed_.reset();
    lastSaves_ = 0;
    lastAttempts_ = 0;
    expectedScore_ = 0;
}

void DrillChecks::pluginLoaded() { startOfRun(); }

void DrillChecks::onConsoleLine(const std::string& line) {
    if (line == kStartLine) {
        startOfRun();
    } else if (line.starts_with(kSpeedPrefix)) {
        int speed = -1;
        const char* first = line.data() + kSpeedPrefix.size();
        const char* last = line.data() + line.size();
        auto [end, error] = std::from_chars(first, last, speed);
        if (error != std::errc{} || end != last) fail("speed line with no whole number: " + line);
        if (speed < 0 || speed > kSpeedCap) fail("planned speed outside 0.." + std::to_string(kSpeedCap) + ": " + line);
        plannedSpeed_ = speed;
    }
}

Vector DrillChecks::onShotFired(Vector start, Vector target, float speed) {
    if (!plannedSpeed_) fail("a shot fired with no speed line since the start of the run");
    if (speed != static_cast<float>(*plannedSpeed_)) {
        fail("a shot fired at " + std::to_string(speed) + " after the speed line said " + std::to_string(*plannedSpeed_));
    }
    ++shotsFired_;
    // Straight at the target; nothing moves the ball here but the events.
    const float dx = target.X - start.X, dy = target.Y - start.Y, dz = target.Z - start.Z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0.0f) || !std::isfinite(length)) return {};
    return {dx / length * speed, dy / length * speed, dz / length * speed};
}

void DrillChecks::afterEvent(const VandrelEngine* engine) {
    if (host_.exceptionsCaught() != 0) {
        fail("an exception crossed the plugin boundary: " +
             (host_.consoleLog().empty() ? std::string("?") : host_.consoleLog().back()));
    }

    // The three hooks and the drawable come and go together, never doubled.
    const int tick = host_.hookCount(host::kTickHook);
    const int hit = host_.hookCount(host::kBallHitHook);
    const int input = host_.hookCount(host::kInputHook);
    const int drawables = host_.drawableCount();
    if (tick > 1 || hit > 1 || input > 1 || drawables > 1 || tick != hit || hit != input || input != drawables) {
        fail("hook tables out of step: tick " + std::to_string(tick) + ", ball hit " + std::to_string(hit) +
             ", input " + std::to_string(input) + ", drawables " + std::to_string(drawables));
    }
    if (engine == nullptr) return;

    const auto& e = *engine;
    const std::string counts = "phase " + std::to_string(e.phase) + ", running " + (e.running ? "yes" : "no") +
                               ", attempts " + std::to_string(e.attempts) + ", saves " + std::to_string(e.saves) +
                               ", goals " + std::to_string(e.goalsConceded) + ", score " + std::to_string(e.score);
    if (e.phase < 0 || e.phase > 6) fail("phase outside 0..6: " + counts);
    if ((e.phase == 0) != !e.running) fail("phase 0 and no run in progress disagree: " + counts);
    if (e.running && tick != 1) fail("a run in progress without its hooks: " + counts);
    if (e.attempts != e.saves + e.goalsConceded) fail("attempts are not saves plus goals: " + counts);
    if (e.attempts < 0 || e.attempts > kShotsPerRun || e.saves < 0 || e.goalsConceded < 0) {
        fail("counter outside its range: " + counts);
    }
    const int ballsExploded = host_.world().explosions - explosionsBefore_;
    if (e.goalsConceded != ballsExploded) {
        fail("goals counted " + std::to_string(e.goalsConceded) + " but balls exploded " +
             std::to_string(ballsExploded) + ": " + counts);
    }
    // Each fired shot is counted once, before the next one is fired.
    if (e.attempts > shotsFired_ || e.attempts < shotsFired_ - 1) {
        fail(std::to_string(shotsFired_) + " shots fired in this run: " + counts);
    }
    if (e.attempts - lastAttempts_ != 0 && e.attempts - lastAttempts_ != 1) {
        fail("attempts went from " + std::to_string(lastAttempts_) + " in one event: " + counts);
    }
    if (e.saves == lastSaves_ + 1) {
        const auto points = pointsForWeight(e.currentZone.weight);
        if (!points) fail("a save in a zone of weight " + std::to_string(e.currentZone.weight) + ": " + counts);
        expectedScore_ += *points;
    } else if (e.saves != lastSaves_) {
        fail("saves went from " + std::to_string(lastSaves_) + " in one event: " + counts);
    }
    if (e.score != expectedScore_) {
        fail("score is not the points of the saves (" + std::to_string(expectedScore_) + "): " + counts);
    }
    if (e.shotSpeed < 0 || e.shotSpeed > kSpeedCap) fail("planned speed " + std::to_string(e.shotSpeed));
    lastSaves_ = e.saves;
    lastAttempts_ = e.attempts;
}

void DrillChecks::afterDraw(const VandrelEngine* engine) {
    const auto& texts = host_.canvas().texts;
    if (host_.drawableCount() == 0) {
        if (!texts.empty()) fail("something drawn with no drawable registered: " + texts.front().text);
        return;
    }
    if (engine == nullptr) fail("a drawable registered with no plugin loaded");
    struct Line {
        std::string text;
        Vector2F position;
    };
    std::vector<Line> expected = {
        {"Score: " + std::to_string(engine->score), {0.0f, 0.0f}},
        {"Saves/Attempts: " + std::to_string(engine->saves) + "/" + std::to_string(engine->attempts), {0.0f, 100.0f}},
    };
    if (engine->attempts >= kShotsPerRun) expected.push_back({"Drill Completed", {0.0f, 200.0f}});
    bool same = texts.size() == expected.size();
    for (std::size_t i = 0; same && i < texts.size(); ++i) {
        same = texts[i].text == expected[i].text && texts[i].position == expected[i].position &&
               texts[i].color == kHudColor;
    }
    if (!same) {
        std::string drawn;
        for (const auto& t : texts) drawn += "[" + t.text + "] ";
        std::string wanted;
        for (const auto& t : expected) wanted += "[" + t.text + "] ";
        fail("the HUD drew " + drawn + "where the counters say " + wanted);
    }
}

DrillChecks::InputWatch DrillChecks::beforeInputHooks(const VandrelEngine* engine) const {
    InputWatch watch;
    watch.produced = host_.world().producedInput;
    const bool hooked = host_.hookCount(host::kInputHook) == 1;
    if (engine == nullptr || !hooked || !engine->controlsLocked) {
        watch.unlocked = true;
    } else if (host_.world().controllerPresent) {
        watch.locked = true;
    }
    return watch;
}

void DrillChecks::afterInputHooks(const InputWatch& watch) const {
    const ControllerInput& driven = host_.world().vehicleInput;
    if (watch.locked && !isNeutral(driven)) fail("input locked, yet the car drives with a non-neutral input");
    if (watch.unlocked && !sameInput(driven, watch.produced)) fail("input not locked, yet the game's input was replaced");
}

void DrillChecks::pluginUnloaded(const host::LoadedPlugin& plugin) {
    if (plugin.leftoverAtUnload() != 0) {
        fail(std::to_string(plugin.leftoverAtUnload()) + " hooks or drawables left in the host's tables at unload");
    }
    if (host_.hookCount() != 0 || host_.drawableCount() != 0 || host_.queuedCount() != 0) {
        fail("the host still holds plugin callbacks after unload");
    }
}

}  // namespace fuzzing
