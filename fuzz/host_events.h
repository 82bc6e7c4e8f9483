#pragma once

// The fuzzer's input, read as a sequence of things a host and a player can do
// to the plugin. Every byte string is a valid sequence: each choice is a byte
// taken modulo its number of options, and a reader past the end reads zeros,
// so every mutation still means something. The encoder writes the same format,
// for the seed corpus.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "drill/console_variables.h"
#include "trovekmod/value_types.h"

namespace fuzzing {

// The longest input libFuzzer makes (the harness sets its -max_len). A whole
// 50-shot run fits in it (the full-run seed); what costs an input its time is
// its length, so a longer limit buys fewer executions, not deeper ones.
inline constexpr std::size_t kMaxInputBytes = 256;

// Frames one Frame event plays at most: a shot's cycle (touch, hold, pause,
// reset, car ready, fire) is six, so that a run of shots takes one event each.
inline constexpr int kMaxRepeat = 6;

struct Frame {  // one host frame: input hooks, physics, tick hooks, drawables, Execute queue
    // How far the clock moves before the frame: zero, a few milliseconds, a
    // deadline, a backward or a huge jump.
    double stepMs = 0.0;
    int repeat = 1;      // 1 to kMaxRepeat frames, each after its own clock step
    bool touch = false;  // the physics of each frame fires the ball-hit hooks
};
struct Touch {};      // the ball-hit hooks alone, outside a frame
struct Tick {};       // the viewport-tick hooks alone
struct Draw {};       // the drawables alone, on a fresh canvas
struct RunQueue {};   // the Execute queue alone
struct InputFire {    // the game produces `produced`; then the input-override hooks fire
    ControllerInput produced;
};
struct SetClock {
    double ms = 0.0;
};
struct Presence {
    // ResetBalls: whether the game's ball reset brings a ball back.
    enum class What : std::uint8_t { GameEvent, Ball, Controller, CarCount, ResetBalls };
    What what = What::GameEvent;
    int carCount = 0;  // CarCount only; the others toggle
};
struct BallLocation {
    Vector value;
};
struct BallVelocity {
    Vector value;
};
struct BallRadius {
    float value = 0.0f;
};
struct CarLocation {
    Vector value;
};
struct Notifier {  // "beginVandrel" or "exitVandrel" followed by arbitrary words
    bool begin = true;
    std::string words;
};
struct CvarSet {  // one of the plugin's variables (a row of drill::kConsoleVariables) set to arbitrary text
    int variable = 0;
    std::string value;
};
struct ConsoleLine {  // anything a player can type
    std::string text;
};
struct Unload {};
struct Reload {};  // unloads first when loaded, then loads

// The plugin object released in the loaded library (onUnload, the host's
// share dropped, deleteMe) with everything it registered left in the host's
// tables, as a host that keeps the library may leave them.
struct Release {};
// A new plugin object in the loaded library (getPlugin, onLoad), the current
// one released first; loads the library when it is not loaded.
struct Recreate {};

// One frame of the host's settings screen with the plugin's page, the mouse on
// one of its controls (or nowhere). A click is three frames: over, pressed,
// released. The Execute queue is left for the host's own frames to run.
struct SettingsFrame {
    // Nowhere, the start button, then one control per console variable in
    // the page's order: control kFirstVariable + k is the variable whose
    // pagePlace is k.
    enum Control : std::uint8_t { Nowhere, Button, kFirstVariable };
    static constexpr int kControls = kFirstVariable + static_cast<int>(drill::kConsoleVariableCount);
    // The control of the variable called `name`.
    static consteval int controlOf(std::string_view name) {
        return kFirstVariable + static_cast<int>(drill::kConsoleVariables[drill::variableIndex(name)].pagePlace);
    }
    // The variable a control sets; only for controls from kFirstVariable on.
    static const drill::ConsoleVariable& variableOf(int control) {
        return drill::kConsoleVariables[drill::kPageOrder[static_cast<std::size_t>(control - kFirstVariable)]];
    }

    int control = Nowhere;
    float along = 0.5f;  // where on the control, 0 to 1 of its width (the slider's value)
    bool down = false;   // a single frame: the button held
    bool click = false;
};

// A value-changed callback run by the host while the plugin tears a run down:
// one of the variables set to `value` when the plugin makes its `atCall`-th
// call to the host (unhook, unhook, unhook, drawables) inside "exitVandrel",
// a release, or an unload.
struct Teardown {
    enum How : std::uint8_t { Exit, ReleaseObject, UnloadLibrary, kHows };
    static constexpr int kCalls = 4;
    int how = Exit;
    int atCall = 0;
    int variable = 0;
    std::string value;
};

using Event = std::variant<Frame, Touch, Tick, Draw, RunQueue, InputFire, SetClock, Presence, BallLocation,
                           BallVelocity, BallRadius, CarLocation, Notifier, CvarSet, ConsoleLine, Unload, Reload,
                           Release, Recreate, SettingsFrame, Teardown>;

// Reads events off a byte string.
class EventReader {
public:
    EventReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    Event next();

private:
    std::uint8_t byte();
    std::uint16_t u16();
    std::uint32_t u32();
    float floatValue();
    Vector vector();
    double clockStep();
    std::string text();

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Writes events in the format EventReader reads. Values that are not in the
// reader's tables of special values are written out in full.
class EventWriter {
public:
    EventWriter& operator<<(const Event& event);
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    void byte(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void floatValue(float value);
    void vector(Vector value);
    void clockStep(double ms);
    void text(const std::string& value);

    std::vector<std::uint8_t> bytes_;
};

// One line of text per event, for reading an input back.
std::string describe(const Event& event);

}  // namespace fuzzing
