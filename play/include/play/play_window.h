#pragma once

// The play window as a module of its own (vandrel-play.so, built beside the
// programs), which vandrel-sim opens only for --play, as it opens the
// picture renderer only for a picture: a run without a window never maps
// SDL, X11 and what they bring.
//
// The program keeps the session and its loop; the window gives each frame's
// actions (paced to the wall clock, holding while paused), draws what the
// host shows after the frame, and says who ended the run. The module exports
// one plain C function, kPlayWindowEntry, which opens the window for the
// interface version the caller was built with, or refuses another.

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/game_view.h"
#include "host/objects.h"
#include "sim/frame_actions.h"
#include "sim/page_screen.h"

namespace play {

// Changed with every change to PlayWindow, PlayOptions or FrameShown.
inline constexpr int kPlayWindowVersion = 2;

struct PlayOptions {
    int frameHz = 120;
    std::string pluginPath;  // watched for a new build with `watch`
    bool watch = false;
    const std::atomic<bool>* stop = nullptr;  // a stop signal: nextFrame() gives no more frames
};

// What the host shows after a frame, for the window to draw.
struct FrameShown {
    std::vector<host::ViewShape> scene;  // the keeper's view, in the game view's pixels
    const host::Canvas* canvas = nullptr;  // the HUD the plugin drew this frame
    double simulatedSeconds = 0.0;
    bool pluginLoaded = true;
    std::string loadError;  // why the last load failed, while no plugin is loaded
    std::vector<std::string> notices;  // the program's lines for the person, over the view
    // What the last reload loaded and how to start a drill, shown for a
    // while after each load (`loads` counts them).
    std::string reloadNote;
    std::size_t loads = 0;
};

// A person's asking to take the session back.
enum class Rewind {
    ShotStart,     // to face the shot in progress (or, not fired yet, the one before) again
    Back,          // a few seconds back, once a press (held, the key repeats)
    NewBuildShot,  // as ShotStart, on the library's new build
};

// The host console's lines that take the session back, as the keys do;
// none for any other line.
inline std::optional<Rewind> consoleRewind(std::string_view line) {
    if (line == "plugin rewind") return Rewind::ShotStart;
    if (line == "plugin back") return Rewind::Back;
    if (line == "plugin reload shot") return Rewind::NewBuildShot;
    return std::nullopt;
}

class PlayWindow {
public:
    virtual ~PlayWindow() = default;
    // The session makes its page screens here, so that the window draws them.
    virtual sim::PageScreenMaker pageScreens() = 0;
    // Waits for the next frame's time, handling the person's events
    // meanwhile; that frame's actions, or none once the person ended the run
    // (endedBy() says how) or a stop signal came.
    virtual std::optional<sim::FrameActions> nextFrame() = 0;
    // Draws the frame just stepped.
    virtual void show(const FrameShown& frame) = 0;
    // A line for the window's console: what the host console printed, or a
    // refusal of a typed command.
    virtual void consoleLine(const std::string& line) = 0;
    // What the person asked to go back to since the last frame given, and
    // how many times (the Back key held repeats); none: nothing asked.
    virtual std::optional<std::pair<Rewind, int>> takeRewind() = 0;
    // The session was taken back: shows `message` and holds the frames,
    // the car in the person's hands, until they press a key.
    virtual void rewound(const std::string& message) = 0;
    // A message on the screen for a few seconds (and in the window's console).
    virtual void notice(const std::string& message) = 0;
    // "window closed", "quit key"; empty while the run goes on.
    virtual std::string endedBy() const = 0;
};

// Opens the window; null with `error` set (naming what is missing: no
// display, no usable video device) when it cannot, or for another version.
using PlayWindowEntry = PlayWindow* (*)(int version, const PlayOptions& options, std::string* error);
inline constexpr const char* kPlayWindowEntry = "vandrelPlayWindow";
inline constexpr const char* kPlayWindowFile = "vandrel-play.so";

}  // namespace play
