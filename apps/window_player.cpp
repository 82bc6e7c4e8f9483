// The person at the play window as the player of a run's frames.
#include "apps/window_player.h"

#include <utility>

#include <fmt/format.h>

#include "apps/play_window_module.h"
#include "sim/hud_text.h"
#include "sim/keeper_view.h"

WindowPlayer::WindowPlayer(std::unique_ptr<play::PlayWindow> window) : window_(std::move(window)) {}

void WindowPlayer::prepare(sim::SimSettings& settings, sim::SessionListeners& listeners) {
    settings.driver = sim::Driver::Person;
    settings.pageScreens = window_->pageScreens();
    // The console's lines go to the window as well as where they went.
    listeners.consoleLine = [printed = std::move(listeners.consoleLine), window = window_.get()](
                                double clockMs, const std::string& line) {
        if (printed) printed(clockMs, line);
        window->consoleLine(line);
    };
}

bool WindowPlayer::step(sim::DrillSession& session) {
    const std::optional<sim::FrameActions> actions = window_->nextFrame();
    if (!actions) return false;
    session.stepFrame(*actions);
    play::FrameShown shown;
    shown.scene = sim::keeperView(session.world());
    shown.canvas = &session.canvas();
    shown.simulatedSeconds = session.simulatedSeconds();
    shown.pluginLoaded = session.plugin() != nullptr;
    shown.loadError = session.loadError();
    window_->show(shown);
    return true;
}

// A drill that ran to its end (not a person who quit, nor a signal) stays
// on the screen, the HUD with it, until the person closes the window.
void WindowPlayer::end(sim::DrillSession& session) {
    if (!window_->endedBy().empty() || !session.over()) return;
    int score = 0, saves = 0, attempts = 0;
    bool completed = false;
    for (const host::CanvasText& text : session.canvas().texts) {
        const sim::HudLine line = sim::readHudLine(text.text);
        if (line.kind == sim::HudLine::Kind::Score) score = line.score;
        if (line.kind == sim::HudLine::Kind::Counts) saves = line.saves, attempts = line.attempts;
        completed = completed || line.kind == sim::HudLine::Kind::Completed;
    }
    if (!completed) return;
    window_->linger(fmt::format("Drill completed: {} points, {} saves of {} shots. Escape or close the window to end.",
                                score, saves, attempts));
}

std::unique_ptr<FramePlayer> windowPlayerFor(const CliOptions& options, const std::atomic<bool>* stop) {
    play::PlayOptions window;
    window.frameHz = options.sim.frameHz;
    window.pluginPath = options.sim.pluginPath;
    window.watch = options.watch;
    window.stop = stop;
    return std::make_unique<WindowPlayer>(openPlayWindow(window));
}
