#pragma once

// One stand-in host with the real plugin library, for the whole fuzzing
// process, playing one input after another. Each input starts from the same
// state: the world, clock, console and canvas as a new host has them, no
// console variable registered, the library loaded and a new plugin object
// created in it; at its end the library is unloaded and everything the input
// allocated is freed, so that libFuzzer's per-input leak check (which runs
// only when an input leaves more allocations than it freed) stays exact.
// The drill's invariants are checked after every event.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/drill_checks.h"
#include "fuzz/host_events.h"
#include "fuzz/settings_ui.h"
#include "host/host.h"
#include "host/plugin_object.h"

namespace fuzzing {

class HostSession {
public:
    // Opens the plugin library once and checks its exports. `verbose` prints
    // every event and console line.
    HostSession(std::string pluginPath, bool verbose);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Plays one input from the common starting state.
    void play(const std::uint8_t* data, std::size_t size);
    // Host frames played by all inputs so far.
    long framesPlayed() const { return framesPlayed_; }
    // A digest of what the last input did, as the host saw it: every console
    // line, then the world, the clock and the canvas at its end. An input
    // replays the same alone as among others exactly when this agrees.
    // Taken only once asked for (a pass over all of it at every input's end);
    // 0 until then.
    void recordOutcomes() { recordOutcomes_ = true; }
    std::uint64_t lastOutcome() const { return lastOutcome_; }

private:
    void beginInput();
    void endInput();
    void apply(const Event& event);

    // The library as a host loads and unloads it: opened, a plugin object
    // created; the object released, the host's tables cleared, closed.
    void load();
    void unload();
    // The plugin object alone, the library kept loaded.
    void release();
    void recreate();

    void frame(double step, bool touch);
    void fireInputHooks(const ControllerInput& produced);
    void settingsFrame(int control, float along, bool down);
    void teardown(const Teardown& event);
    void afterEvent();
    const RunState* run() const;
    std::uint64_t outcome();

    // Frames an input may still play. An input's cost is its frames: a bound
    // keeps every input quick (a whole 50-shot run needs about 360).
    static constexpr int kFrameBudget = 512;
    int framesLeft_ = kFrameBudget;
    long framesPlayed_ = 0;
    bool recordOutcomes_ = false;
    std::uint64_t lastOutcome_ = 0;

    std::string pluginPath_;
    bool verbose_;
    int eventNumber_ = 0;
    host::Host host_;
    DrillChecks checks_;
    void* library_ = nullptr;  // this session's own open of the library, held for the process
    bool loaded_ = false;      // loaded in the host's sense
    void* loadHandle_ = nullptr;
    host::PluginObject object_;
    std::uint64_t objectNumber_ = 0;
    SettingsUi settings_;
};

}  // namespace fuzzing
