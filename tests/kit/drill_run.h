#pragma once

// Driving the real plugin's drill on a stand-in host, with no test framework
// and no file system: vandrel-pictures, the Windows host checks and FrameScene
// (so the benchmarks and the frame profile) use this part of the kit as the
// tests do.

#include <functional>

#include "host/host.h"

namespace testkit {

// What the HUD drew in the host's latest frame, read back into numbers.
// A count the HUD did not show is -1.
struct HudCounts {
    int score = -1;
    int saves = -1;
    int attempts = -1;
    bool completed = false;  // "Drill Completed" was drawn
};

HudCounts readHud(const host::Canvas& canvas);

// "beginVandrel", then the frames that take the run's first shot through
// the car-ready wait (750 ms) and past the latest fire time (2000 ms later):
// a run left with its first shot in flight.
void startRunAndFireFirstShot(host::Host& host);

// The world's physics for a drill played to its end: the ball flies in a
// straight line (no gravity, no bounce), and the keeper touches the shots it
// is told to save before they reach the goal (the touch clears the ball back
// up the field); the others go in.
class ScriptedKeeper {
public:
    // Which shots (1 for the first fired) the keeper saves.
    using SavePlan = std::function<bool(int shot)>;
    static bool savesNone(int) { return false; }

    static constexpr double kFrameMs = 1000.0 / 120.0;
    static constexpr float kTouchLineY = -4400.0f;  // where the keeper reaches the ball

    explicit ScriptedKeeper(host::Host& host, SavePlan saves = savesNone, double frameMs = kFrameMs);

    // One frame of physics; give it to host.frame().
    void step();

    // One frame of the host with this keeper, then the clock moves a frame on.
    void playFrame();

    // Frames until `done` says so of the HUD after a frame, or `maxFrames`
    // have been played. Returns the HUD after the last frame played.
    HudCounts playUntil(const std::function<bool(const HudCounts&)>& done, int maxFrames);

    // Frames until the HUD shows "Drill Completed" (half an hour of play at
    // most); throws std::runtime_error when it does not.
    HudCounts playToCompletion();

    int shotsFired() const { return shotsFired_; }
    int framesPlayed() const { return framesPlayed_; }
    double frameMs() const { return frameMs_; }

private:
    host::Host& host_;
    SavePlan saves_;
    double frameMs_;
    bool inFlight_ = false;
    bool touched_ = false;
    int shotsFired_ = 0;
    int framesPlayed_ = 0;
};

}  // namespace testkit
