#pragma once

// The real plugin library on a stand-in host, driven through the host's clock
// and world into one phase of a run, so that a benchmark, a test or a profile
// can call one frame's entry points the way the host does. No test framework:
// the benchmarks and the instruction profile use it too.

#include <functional>
#include <memory>
#include <string>

#include "drill/shot_phase.h"
#include "host/host.h"
#include "host/loader.h"

namespace testkit {

// The scenes are phases of the shot cycle; Idle is the run that has ended
// (the hooks stay, onTick returns at once). Aim is before the time to fire or
// to move the ball.
using Phase = ShotPhase;

const char* phaseName(Phase phase);

class FrameScene {
public:
    // Loads the plugin at `pluginPath` with the journal off, starts a run and
    // drives it into `phase`. One scene at a time: a library loaded twice is
    // one library with one plugin object. Throws std::runtime_error when the drill does
    // not get there.
    FrameScene(const std::string& pluginPath, Phase phase);
    ~FrameScene();

    host::Host& host() { return host_; }

    // What the host does for each entry point.
    void tick() { host_.hooks().fire(kViewportTickFunction); }
    void overrideInput() { host_.hooks().fire(kInputOverrideFunction); }
    void draw() { host_.drawables().draw(); }

    // The registered handlers themselves, for calls without the host's side.
    const std::function<void(std::string)>& tickHandler() const;
    const std::function<void(std::string)>& inputHandler() const;
    const std::function<void(CanvasWrapper)>& hudDrawable() const;
    CanvasWrapper canvas() { return CanvasWrapper(host::addressOf(&host_.canvas())); }

    // Whether the engine is in the expected phase, judged from the world.
    bool inputLocked();

private:
    void runToCompletion();

    host::Host host_;
    std::unique_ptr<host::LoadedPlugin> plugin_;
};

}  // namespace testkit
