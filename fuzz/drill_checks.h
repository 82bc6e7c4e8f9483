#pragma once

// What must hold after every host event, whatever the event was. A broken
// invariant prints what broke after which event and aborts, which libFuzzer
// reports as a crash with the input that caused it.
//
// Two witnesses are compared: the engine's own fields (engine_view.h) and
// what the plugin did across the boundary, seen by the host as it happens:
// console lines (start, speed), shots fired through GenerateShot, balls
// exploded, and the HUD on the canvas. The host's journal stays off: it would
// cost more than the plugin itself.

#include <optional>
#include <string>

#include "engine.h"
#include "host/host.h"
#include "host/loader.h"

namespace fuzzing {

class DrillChecks {
public:
    // Listens to the host's console and shot generator from here on;
    // `verbose` also prints every console line.
    DrillChecks(host::Host& host, bool verbose);

    // Names the event that the following checks follow, for failure messages.
    void setContext(std::string context) { context_ = std::move(context); }

    // A fresh engine: nothing counted yet.
    void pluginLoaded();
    // No handle of the plugin's may be left in the host's tables.
    void pluginUnloaded(const host::LoadedPlugin& plugin);

    // The counters, the phase, the hook and drawable tables, the boundary.
    void afterEvent(const VandrelEngine* engine);
    // The HUD on the canvas the drawables have just drawn.
    void afterDraw(const VandrelEngine* engine);

    // While the input is locked, an input-hook fire with a controller present
    // leaves the neutral input; while it is not, the game's own input.
    struct InputWatch {
        bool locked = false;
        bool unlocked = false;
        ControllerInput produced;
    };
    InputWatch beforeInputHooks(const VandrelEngine* engine) const;
    void afterInputHooks(const InputWatch& watch) const;

    [[noreturn]] void fail(const std::string& what) const;

private:
    void onConsoleLine(const std::string& line);
    Vector onShotFired(Vector start, Vector target, float speed);
    void startOfRun();

    host::Host& host_;
    std::string context_;

    // Since the last start line.
    int shotsFired_ = 0;
    int explosionsBefore_ = 0;
    std::optional<int> plannedSpeed_;
    // What the engine showed after the previous event.
    int lastSaves_ = 0;
    int lastAttempts_ = 0;
    int expectedScore_ = 0;
};

}  // namespace fuzzing
