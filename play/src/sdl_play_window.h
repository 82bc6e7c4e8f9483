#pragma once

// The play window: an SDL window drawn by SDL's software renderer at the
// game view's size, in which a person keeps goal. It paces the frames to the
// wall clock (holding while paused), turns the person's keys, pads, mouse and
// console lines into each frame's actions, draws what the host showed, and
// ends the run when the window is closed or the quit key pressed.

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/objects.h"
#include "play/play_window.h"
#include "play/src/console_overlay.h"
#include "play/src/hud_layer.h"
#include "play/src/page_layer.h"
#include "play/src/person_input.h"
#include "play/src/plugin_watch.h"
#include "play/src/virtual_pad.h"

namespace play {

// SDL with its video and (where it can) game controllers, for the window's
// life. Throws std::runtime_error naming what is missing.
class SdlSubsystems {
public:
    SdlSubsystems();
    ~SdlSubsystems();
    SdlSubsystems(const SdlSubsystems&) = delete;
    SdlSubsystems& operator=(const SdlSubsystems&) = delete;
};

class SdlPlayWindow final : public PlayWindow {
public:
    // Throws std::runtime_error naming what is missing (no display, no
    // usable video device, no software renderer).
    explicit SdlPlayWindow(const PlayOptions& options);
    ~SdlPlayWindow() override;

    sim::PageScreenMaker pageScreens() override;
    std::optional<sim::FrameActions> nextFrame() override;
    void show(const FrameShown& frame) override;
    void consoleLine(const std::string& line) override;
    std::optional<std::pair<Rewind, int>> takeRewind() override;
    void rewound(const std::string& message) override;
    void notice(const std::string& message) override;
    std::string endedBy() const override { return endedBy_; }

private:
    using Clock = std::chrono::steady_clock;

    void pumpEvents();
    void handle(const SDL_Event& event);
    void hostKey(KeyRole role);
    void askRewind(Rewind rewind);
    void goOn();
    bool stopped() const;
    sim::FrameActions sample();
    void redraw(const std::vector<std::string>& notices);
    std::vector<std::string> notices() const;
    void waitForEvent(Clock::duration longest);

    PlayOptions options_;
    SdlSubsystems sdl_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<HudLayer> hud_;
    std::unique_ptr<ConsoleOverlay> console_;
    PersonInput input_;
    std::optional<PluginWatch> watch_;
    std::unique_ptr<VirtualPad> virtualPad_;
    PageLayer* page_ = nullptr;  // the session's page screen, while it lives

    Clock::duration period_;
    Clock::time_point due_;
    std::int64_t framesGiven_ = 0;
    bool paused_ = false;
    bool pageShown_ = false;
    bool pageOnScreen_ = false;  // the page as the last frame given had it
    Vector2F pointer_{-FLT_MAX, -FLT_MAX};
    bool buttonDown_ = false;
    bool buttonPressed_ = false;  // since the last frame given
    bool reloadAsked_ = false;
    std::optional<Rewind> rewindAsked_;
    int rewindTimes_ = 0;
    bool heldByRewind_ = false;  // paused by a rewind: any key of the car's goes on
    std::string rewoundMessage_;
    std::string notice_;
    Clock::time_point noticeUntil_{};
    std::size_t loadsShown_ = 0;
    std::string reloadNote_;
    Clock::time_point reloadNoteUntil_{};
    std::string endedBy_;

    // The last frame shown, kept to draw again while paused.
    std::vector<host::ViewShape> scene_;
    host::Canvas canvas_;
    bool pluginLoaded_ = true;
    std::string loadError_;
    std::vector<std::string> frameNotices_;
};

}  // namespace play
