#pragma once

// The real plugin library on a stand-in host, driven through the host's clock
// and world into one phase of a run, so that a benchmark, a test or a profile
// can call one frame's entry points the way the host does.

#include <functional>
#include <memory>
#include <string>

#include "host/host.h"
#include "host/loader.h"

namespace perf {

enum class Phase {
    Idle,          // the run has ended: the hooks stay, onTick returns at once
    CarReadyWait,  // car placed, no ball, input locked
    PreShotWait,   // ball staged, shot planned, not yet time to fire or move
    Flight,        // shot fired, no touch yet
    Hold,          // ball touched, waiting out the hold
};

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
    void tick() { host_.fireHook(host::kTickHook); }
    void overrideInput() { host_.fireHook(host::kInputHook); }
    void draw() { host_.draw(); }

    // The registered handlers themselves, for calls without the host's side.
    const std::function<void(std::string)>& tickHandler() const;
    const std::function<void(std::string)>& inputHandler() const;
    const std::function<void(CanvasWrapper)>& hudDrawable() const;
    CanvasWrapper canvas() { return CanvasWrapper(host_.addressOf(&host_.canvas())); }

    // Whether the engine is in the expected phase, judged from the world.
    bool inputLocked();

private:
    void runToCompletion();

    host::Host host_;
    std::unique_ptr<host::LoadedPlugin> plugin_;
};

}  // namespace perf
