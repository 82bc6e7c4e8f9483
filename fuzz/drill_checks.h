#pragma once

// What must hold after every host event, whatever the event was. A broken
// invariant prints what broke after which event and aborts, which libFuzzer
// reports as a crash with the input that caused it.
//
// Two witnesses are compared: the engine's own fields (engine_view.h) and
// what the plugin did across the boundary, seen by the host as it happens:
// console lines (start, speed, difficulty), shots fired through GenerateShot,
// balls exploded, value changes of the plugin's variables, Execute items
// queued and run, and the HUD on the canvas. The host's journal stays off: it
// would cost more than the plugin itself.
//
// The checks run after every single frame, so they are written to cost little
// when nothing is wrong: no text is built unless a check fails.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drill/run_state.h"
#include "fuzz/host_events.h"
#include "host/host.h"

namespace fuzzing {

class DrillChecks {
public:
    // Listens to the host's console and shot generator from here on;
    // `verbose` also prints every console line.
    DrillChecks(host::Host& host, bool verbose);

    // Names what the following checks follow, for failure messages.
    void setContext(std::string context) {
        context_ = std::move(context);
        event_ = nullptr;
    }
    // The same for an event of the input, described only when a check fails.
    void setEvent(int number, const Event& event) {
        eventNumber_ = number;
        event_ = &event;
    }
    // Forgets everything of the previous input.
    void beginInput();

    // A plugin object has been created (onLoad has run): a fresh engine,
    // nothing counted, the engine's settings at their defaults whatever the
    // variables hold.
    void objectCreated(std::uint64_t number);
    // The plugin object has been released; what it registered may stay.
    void objectReleased();
    // The library is unloaded: `leftover` hooks and drawables were still in
    // the host's tables, and none may be.
    void libraryUnloaded(int leftover);
    bool objectLive() const { return objectLive_; }

    // The counters, the phase, the hook and drawable tables, the settings the
    // engine holds, the boundary.
    void afterEvent(const RunState* run);
    // The HUD on the canvas the drawables have just drawn.
    void afterDraw(const RunState* run);

    // While the input is locked, an input-hook fire with a controller present
    // leaves the neutral input; while it is not, the game's own input.
    struct InputWatch {
        bool locked = false;
        bool unlocked = false;
        ControllerInput produced;
    };
    InputWatch beforeInputHooks(const RunState* run) const;
    void afterInputHooks(const InputWatch& watch) const;

    // One frame of the settings page, the mouse at `control`: a switch flips
    // once, and only on the release of a press that began on it; the start
    // button queues one Execute item on such a release, nothing else queues
    // any; the difficulty holds a whole number afterwards.
    struct PageWatch {
        std::array<bool, drill::kConsoleVariableCount> values{};  // a checkbox row's variable, on or off
        int queued = 0;
    };
    PageWatch beforePageFrame() const;
    void afterPageFrame(const PageWatch& watch, int control, bool down);

    // Start lines in the current event, for the notifier checks.
    int startLinesInEvent() const { return startLinesInEvent_; }

    [[noreturn]] void fail(const std::string& what) const;

    // The engine's phase and counters in a line, for messages.
    std::string counts(const RunState& run) const;

private:
    friend struct CvarObserver;
    void onConsoleLine(const std::string& line);
    Vector onShotFired(Vector start, Vector target, float speed);
    void startOfRun();
    void watchVariables();
    void onVariableChanged(int variable, CVarWrapper cvar);
    void checkEngine(const RunState& run);
    void checkExecuteQueue();

    host::Host& host_;
    std::string context_;
    int eventNumber_ = 0;
    const Event* event_ = nullptr;
    // Hook names as the host's tables key them, made once.
    const std::string tickHook_ = kViewportTickFunction;
    const std::string ballHitHook_ = kBallHitFunction;
    const std::string inputHook_ = kInputOverrideFunction;

    bool objectLive_ = false;
    std::uint64_t objectNumber_ = 0;

    // Since the last start line.
    int shotsFired_ = 0;
    int explosionsBefore_ = 0;
    std::optional<int> plannedSpeed_;
    // What the engine showed after the previous event.
    int lastSaves_ = 0;
    int lastAttempts_ = 0;
    int expectedScore_ = 0;

    // The settings the live engine must hold: a new run's at creation, then
    // whatever each value change of a variable gave.
    struct Settings {
        std::array<bool, drill::kConsoleVariableCount> switches{};  // a Switch row's flag
        float difficultyFactor = 0.0f;
    };
    static Settings settingsOf(const RunState& run);
    Settings expected_;
    // Whether this input's variable carries an observer. Only the host's
    // forgetting of the library's callbacks (libraryUnloaded) and the end of
    // the input take one off: cheaper than searching the callbacks by type,
    // whose list grows with every plugin object the input creates.
    std::array<bool, drill::kConsoleVariableCount> watching_{};
    // Every real change of "vandrel_difficulty" while a plugin object exists
    // logs exactly one "Difficulty: " line; none logs one otherwise.
    int difficultyChanges_ = 0;
    int difficultyLines_ = 0;
    int startLinesInEvent_ = 0;

    // The plugin object whose page queued each pending Execute item: when the
    // queue runs, the live object's items start one run each, the others none.
    std::vector<std::uint64_t> queuedBy_;
    // The settings page's mouse: the control a press began on, while held.
    bool mouseDown_ = false;
    int pressedOn_ = 0;

    // The HUD the counters call for, rebuilt only when they change.
    int hudScore_ = -1, hudSaves_ = -1, hudAttempts_ = -1;
    std::string hudScoreText_, hudSavesText_;
};

}  // namespace fuzzing
