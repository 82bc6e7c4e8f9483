// The play window: pacing, the person's events, drawing, and how a run at the window ends.
//
// Index of this file:
//   [SECTION] Opening
//   [SECTION] Frames
//   [SECTION] Events
//   [SECTION] Rewinds and notices
//   [SECTION] Drawing
#include "play/src/sdl_play_window.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "host/game_view.h"

namespace play {

namespace {

// A redraw while nothing is simulated (paused) at about this rate.
constexpr auto kIdleRedraw = std::chrono::milliseconds(16);
// Behind by more than this (the machine stalled, a debugger stopped it), the
// frames do not race to catch up: pacing starts again from now.
constexpr auto kMostBehind = std::chrono::milliseconds(250);
constexpr const char* kVirtualPadVariable = "VANDREL_PLAY_VIRTUAL_PAD";
constexpr const char* kTitle = "Vandrel: keep goal";
constexpr const char* kReloadLine = "plugin reload";
// How long a notice (a reload, a refused rewind) stays on the screen.
constexpr auto kNoticeShown = std::chrono::seconds(6);

std::string sdlError() {
    const char* error = SDL_GetError();
    return error != nullptr && *error != '\0' ? error : "no reason given";
}

}  // namespace

// ---------------------------------------------------------------------------------------------------- [SECTION] Opening

SdlSubsystems::SdlSubsystems() {
    // A pad keeps working while another window has the focus, as a test's
    // virtual pad needs and a player with two screens expects.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The window's own key handling decides; SDL must not end the run on a
    // signal of its own (the program's stop signals do that).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's pixels go to the display as they are (X11's shared
    // memory): by default SDL would carry them through an OpenGL texture,
    // which without a GPU is Mesa's software rasteriser, several times slower.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool noDisplay = (display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0');
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const std::string why = sdlError();
        if (noDisplay) {
            throw std::runtime_error("no display: DISPLAY and WAYLAND_DISPLAY are unset, so SDL could not open the video "
                                     "device (" + why + ")");
        }
        throw std::runtime_error("no usable video device: SDL could not open it (" + why + ")");
    }
    // Without a display SDL may still start, on a driver that draws into
    // memory only: a window nobody can see or play.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver.empty()) {
        SDL_Quit();
        throw std::runtime_error(std::string(noDisplay ? "no display: DISPLAY and WAYLAND_DISPLAY are unset"
                                                       : "no usable video device") +
                                 ", and SDL found only a video driver that shows nothing ('" + driver + "')");
    }
    // Without game controllers the keyboard still plays.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlSubsystems::~SdlSubsystems() { SDL_Quit(); }

SdlPlayWindow::SdlPlayWindow(const PlayOptions& options)
    : options_(options),
      period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.frameHz))) {
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, host::kGameViewWidth,
                               host::kGameViewHeight, SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) throw std::runtime_error("no usable video device: SDL could not open a window (" + sdlError() + ")");
    // Software only: there is no GPU to count on here or in CI.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
        const std::string why = sdlError();
        SDL_DestroyWindow(window_);
        throw std::runtime_error("no usable video device: SDL has no software renderer for the window (" + why + ")");
    }
    SDL_RenderSetLogicalSize(renderer_, host::kGameViewWidth, host::kGameViewHeight);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    hud_ = std::make_unique<HudLayer>(renderer_, SDL_GetWindowPixelFormat(window_));
    console_ = std::make_unique<ConsoleOverlay>(window_, renderer_);
    SDL_StopTextInput();  // until the console opens: no text from the drive keys
    if (options_.watch) watch_.emplace(options_.pluginPath);
    if (const char* script = std::getenv(kVirtualPadVariable); script != nullptr && *script != '\0') {
        virtualPad_ = std::make_unique<VirtualPad>(script);
    }
    redraw({"Loading the plugin..."});
}

SdlPlayWindow::~SdlPlayWindow() {
    virtualPad_.reset();
    console_.reset();
    hud_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

sim::PageScreenMaker SdlPlayWindow::pageScreens() { return pageLayers(renderer_, &page_); }

// ---------------------------------------------------------------------------------------------------- [SECTION] Frames

std::optional<sim::FrameActions> SdlPlayWindow::nextFrame() {
    if (virtualPad_) virtualPad_->at(framesGiven_);
    if (framesGiven_ == 0) due_ = Clock::now();
    for (;;) {
        pumpEvents();
        if (stopped()) return std::nullopt;
        // A rewind is the program's to make before any frame is stepped.
        if (rewindAsked_) break;
        const Clock::time_point now = Clock::now();
        if (watch_ && watch_->poll(now)) reloadAsked_ = true;
        if (paused_) {
            redraw(notices());
            waitForEvent(kIdleRedraw);
            continue;
        }
        if (now >= due_) {
            due_ = now - due_ > kMostBehind ? now + period_ : due_ + period_;
            break;
        }
        waitForEvent(std::min<Clock::duration>(due_ - now, kIdleRedraw));
    }
    ++framesGiven_;
    return sample();
}

bool SdlPlayWindow::stopped() const {
    return !endedBy_.empty() || (options_.stop != nullptr && options_.stop->load());
}

void SdlPlayWindow::waitForEvent(Clock::duration longest) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(longest).count();
    if (ms <= 0) {
        std::this_thread::sleep_for(longest);
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(ms)) != 0) handle(event);
}

// What the person did, as of now, for the frame about to be stepped.
sim::FrameActions SdlPlayWindow::sample() {
    sim::FrameActions actions;
    actions.drive = input_.sample();
    for (std::string& line : console_->take()) {
        if (const auto rewind = consoleRewind(line)) {
            askRewind(*rewind);
        } else if (line == kReloadLine) {
            actions.reload = true;
        } else {
            actions.typed.push_back(std::move(line));
        }
    }
    actions.reload = actions.reload || reloadAsked_;
    reloadAsked_ = false;
    actions.page.shown = pageShown_;
    if (pageShown_) {
        actions.page.pointer = pointer_;
        actions.page.down = buttonDown_ || buttonPressed_;
    }
    buttonPressed_ = false;
    pageOnScreen_ = pageShown_;
    return actions;
}

// ---------------------------------------------------------------------------------------------------- [SECTION] Events

void SdlPlayWindow::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
}

void SdlPlayWindow::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: endedBy_ = "window closed"; return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) endedBy_ = "window closed";
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointer_ = Vector2F{-FLT_MAX, -FLT_MAX};
            return;
        case SDL_CONTROLLERDEVICEADDED: input_.controllerAdded(event.cdevice.which); return;
        case SDL_CONTROLLERDEVICEREMOVED: input_.controllerRemoved(event.cdevice.which); return;
        case SDL_MOUSEMOTION:
            pointer_ = Vector2F{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                pointer_ = Vector2F{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
                buttonDown_ = event.type == SDL_MOUSEBUTTONDOWN;
                buttonPressed_ = buttonPressed_ || buttonDown_;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const std::optional<KeyRole> role = input_.roleOf(event.key.keysym.scancode);
            const bool forTheHost = role && *role >= KeyRole::SettingsPage;
            // Held, the step-back key goes further back with each repeat.
            const bool repeats = role == KeyRole::StepBack;
            if (down && (event.key.repeat == 0 || repeats) && forTheHost) {
                // Typing in the console, only its own key and Escape (which
                // closes it) are the window's; the rest are the line's.
                if (!console_->open() || *role == KeyRole::Console || *role == KeyRole::Quit) {
                    hostKey(*role);
                    return;
                }
            }
            if (!console_->open()) {
                input_.key(event.key.keysym.scancode, down);
                if (down && heldByRewind_) goOn();
            }
            break;
        }
        default: break;
    }
    console_->event(event);
}

void SdlPlayWindow::hostKey(KeyRole role) {
    switch (role) {
        case KeyRole::SettingsPage: pageShown_ = !pageShown_; break;
        case KeyRole::Console:
            console_->setOpen(!console_->open());
            input_.releaseKeys();
            break;
        case KeyRole::Pause:
            if (paused_) {
                goOn();
            } else {
                paused_ = true;
            }
            break;
        case KeyRole::Reload: reloadAsked_ = true; break;
        case KeyRole::FaceShotAgain: askRewind(Rewind::ShotStart); break;
        case KeyRole::StepBack: askRewind(Rewind::Back); break;
        case KeyRole::NewBuildShot: askRewind(Rewind::NewBuildShot); break;
        case KeyRole::Quit:
            if (console_->open()) {
                console_->setOpen(false);
            } else if (pageShown_) {
                pageShown_ = false;
            } else {
                endedBy_ = "quit key";
            }
            break;
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------------- [SECTION] Rewinds and notices

void SdlPlayWindow::goOn() {
    paused_ = false;
    heldByRewind_ = false;
    // Simulated time went nowhere while paused: pacing starts again from now.
    due_ = Clock::now();
}

// Asks of one kind add up until the program takes them; another kind replaces them.
void SdlPlayWindow::askRewind(Rewind rewind) {
    rewindTimes_ = rewindAsked_ == rewind ? rewindTimes_ + 1 : 1;
    rewindAsked_ = rewind;
}

std::optional<std::pair<Rewind, int>> SdlPlayWindow::takeRewind() {
    if (!rewindAsked_) return std::nullopt;
    const std::pair<Rewind, int> asked{*rewindAsked_, rewindTimes_};
    rewindAsked_.reset();
    rewindTimes_ = 0;
    return asked;
}

void SdlPlayWindow::rewound(const std::string& message) {
    paused_ = true;
    heldByRewind_ = true;
    rewoundMessage_ = message;
    console_->add(message);
    input_.releaseKeys();
}

void SdlPlayWindow::notice(const std::string& message) {
    notice_ = message;
    noticeUntil_ = Clock::now() + kNoticeShown;
    console_->add(message);
}

// ---------------------------------------------------------------------------------------------------- [SECTION] Drawing

void SdlPlayWindow::show(const FrameShown& frame) {
    scene_ = frame.scene;
    if (frame.canvas != nullptr) {
        canvas_.texts = frame.canvas->texts;
    } else {
        canvas_.texts.clear();
    }
    pluginLoaded_ = frame.pluginLoaded;
    loadError_ = frame.loadError;
    if (frame.loads != loadsShown_) {
        // The first load needs no word; every later one says what it loaded.
        if (loadsShown_ != 0 && !frame.reloadNote.empty()) reloadNoteUntil_ = Clock::now() + kNoticeShown;
        loadsShown_ = frame.loads;
        reloadNote_ = frame.reloadNote;
    }
    frameNotices_ = frame.notices;
    redraw(notices());
}

void SdlPlayWindow::consoleLine(const std::string& line) { console_->add(line); }

std::vector<std::string> SdlPlayWindow::notices() const {
    std::vector<std::string> shown;
    if (!pluginLoaded_) {
        shown.push_back("No plugin loaded: " + (loadError_.empty() ? std::string("it did not load") : loadError_));
        shown.push_back(options_.watch ? "The next build of the library loads when it is written (--watch), or press F5"
                                       : "Press F5 (or type \"plugin reload\") to load it again");
    }
    const Clock::time_point now = Clock::now();
    if (pluginLoaded_ && now < reloadNoteUntil_) shown.push_back(reloadNote_);
    if (now < noticeUntil_) shown.push_back(notice_);
    if (heldByRewind_) {
        shown.push_back(rewoundMessage_);
        shown.push_back("Press a key to play on (" + keysOf(KeyRole::FaceShotAgain) + ": the shot before, " +
                        keysOf(KeyRole::StepBack) + ": further back)");
    } else if (paused_) {
        shown.push_back("Paused: press " + keysOf(KeyRole::Pause) + " to go on");
    }
    shown.insert(shown.end(), frameNotices_.begin(), frameNotices_.end());
    return shown;
}

void SdlPlayWindow::redraw(const std::vector<std::string>& notices) {
    hud_->draw(scene_, canvas_, notices);
    if (page_ != nullptr && pageOnScreen_) page_->render();
    console_->draw();
    SDL_RenderPresent(renderer_);
}

}  // namespace play
