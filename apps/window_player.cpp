// The person at the play window as the player of a run's frames.
#include "apps/window_player.h"

#include <utility>

#include <fmt/format.h>

#include "apps/play_window_module.h"
#include "sim/hud_text.h"
#include "sim/keeper_view.h"
#include "sim/start_commands.h"

namespace {

// While the HUD shows a drill completed, how the session goes on: the
// window keeps the session running, as the game keeps freeplay.
std::vector<std::string> noticesOf(const host::Canvas& canvas) {
    int score = 0, saves = 0, attempts = 0;
    bool completed = false;
    for (const host::CanvasText& text : canvas.texts) {
        const sim::HudLine line = sim::readHudLine(text.text);
        if (line.kind == sim::HudLine::Kind::Score) score = line.score;
        if (line.kind == sim::HudLine::Kind::Counts) saves = line.saves, attempts = line.attempts;
        completed = completed || line.kind == sim::HudLine::Kind::Completed;
    }
    if (!completed) return {};
    return {fmt::format("Drill completed: {} points, {} saves of {} shots.", score, saves, attempts),
            fmt::format("Next drill: type {} in the console (`) or press Enter Vandrel (F2).", sim::kStartCommand)};
}

}  // namespace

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
    shown.notices = noticesOf(session.canvas());
    window_->show(shown);
    return true;
}

std::unique_ptr<FramePlayer> windowPlayerFor(const CliOptions& options, const std::atomic<bool>* stop) {
    play::PlayOptions window;
    window.frameHz = options.sim.frameHz;
    window.pluginPath = options.sim.pluginPath;
    window.watch = options.watch;
    window.stop = stop;
    return std::make_unique<WindowPlayer>(openPlayWindow(window));
}
