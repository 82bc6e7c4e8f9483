// The person at the play window as the player of a run's frames: their actions, their rewinds, and a recording played first.
#include "apps/window_player.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>

#include "apps/play_window_module.h"
#include "apps/program_messages.h"
#include "host/clock.h"
#include "host/console_text.h"
#include "sim/hud_text.h"
#include "sim/keeper_view.h"
#include "play/keys.h"
#include "sim/library_copies.h"
#include "sim/start_commands.h"

namespace {

// While the HUD shows a drill completed, how the session goes on: the
// window keeps the session running, as the game keeps freeplay.
std::vector<std::string> noticesOf(const host::Canvas& canvas) {
    // These start at zero and are filled from whatever order the HUD's texts come in. If two lines
    // of one kind are drawn, the later one wins; a completed HUD without a counts line would be
    // announced with 0 saves of 0 shots.
    int score = 0, saves = 0, attempts = 0;
    bool completed = false;
    for (const host::CanvasText& text : canvas.texts) {
        const sim::HudLine line = sim::readHudLine(text.text);
        if (line.kind == sim::HudLine::Kind::Score) score = line.score;
        if (line.kind == sim::HudLine::Kind::Counts) saves = line.saves, attempts = line.attempts;
        completed = completed || line.kind == sim::HudLine::Kind::Completed;
    }
    // The list is made afresh for each frame shown, so an empty one takes the notices away once
    // the HUD no longer says completed.
    if (!completed) return {};
    return {fmt::format("Drill completed: {} points, {} saves of {} shots.", score, saves, attempts),
            fmt::format("Next drill: type {} in the console ({}) or press Enter Vandrel ({}).", sim::kStartCommand,
                        play::keysOf(play::KeyRole::Console), play::keysOf(play::KeyRole::SettingsPage))};
}

}  // namespace

namespace {

// How far one press of the step-back key goes.
constexpr double kStepBackSeconds = 3.0;

// The shot a session's frame starts, if one does.
std::optional<int> shotStartingAt(const sim::DrillSession& session, std::int64_t frame) {
    // The match is exact: one frame past the start gives nothing, and rewind() then describes its
    // landing by time instead.
    for (const sim::DrillSession::ShotStart& start : session.shotStarts()) {
        if (start.frame == frame) return start.number;
    }
    return std::nullopt;
}

// The simulated time of a trace line, as its "t" gives it, from the run's start.
std::optional<double> secondsOfLine(const std::string& line, double clockStartMs) {
    // With a clock start of 10000, a line beginning {"t":12500 gives (12500 - 10000) / 1000 = 2.5
    // s. An empty line, which stands for a run's end, fails the prefix test and has no time.
    constexpr std::string_view kTime = "{\"t\":";
    if (line.rfind(kTime, 0) != 0) return std::nullopt;
    char* end = nullptr;
    const double t = std::strtod(line.c_str() + kTime.size(), &end);
    // strtod leaves end at its starting point when it finds no number; without this test such a
    // line would pass for time 0.
    if (end == line.c_str() + kTime.size()) return std::nullopt;
    return (t - clockStartMs) / 1000.0;
}

}  // namespace

WindowPlayer::WindowPlayer(std::unique_ptr<play::PlayWindow> window, std::string pluginPath)
    : window_(std::move(window)), pluginPath_(std::move(pluginPath)) {}

WindowPlayer::~WindowPlayer() = default;

// Must come before prepare() and begin(), which both look at recording_. Nothing is copied: the
// recording, the trace and the check have to outlive the frames played here. Trace and check may
// be null.
void WindowPlayer::playFirst(const sim::RecordedRun& recording, int shot, sim::TraceWriter* trace,
                             const sim::TraceCheck* check) {
    recording_ = &recording;
    handOverShot_ = shot;
    trace_ = trace;
    check_ = check;
}

// Runs before the timeline is built from these settings. The recording is applied after the driver
// is set and before the window's page screens, so a later assignment has the last word where they
// overlap.
void WindowPlayer::prepare(sim::SimSettings& settings, sim::SessionListeners& listeners) {
    settings.driver = sim::Driver::Person;
    if (recording_ != nullptr) recording_->applyTo(settings);
    settings.pageScreens = window_->pageScreens();
    // Every load, the first included, takes a private copy: the person's
    // build may be written over in place while the window runs.
    libraries_ = std::make_unique<sim::LibraryCopies>(settings.pluginPath);
    // A borrowed pointer: libraries_ is a member so that the copies outlast the timeline, which
    // loads through them again on a rewind to a new build.
    settings.libraries = libraries_.get();
    // The console's lines go to the window as well as where they went.
    listeners.consoleLine = [printed = std::move(listeners.consoleLine), window = window_.get()](
                                double clockMs, const std::string& line) {
        // Empty under --quiet, and calling an empty std::function throws. The cap on live lines
        // counts inside it, so the window still gets the lines past that cap, and whole.
        if (printed) printed(clockMs, line);
        window->consoleLine(line);
    };
}

void WindowPlayer::begin(sim::SessionTimeline&) {
    if (recording_ != nullptr) recorded_.emplace(*recording_);
}

bool WindowPlayer::step(sim::SessionTimeline& timeline) {
    // recorded_ is the switch between the two sources of frames: begin() fills it, handOver()
    // empties it.
    if (recorded_) return playRecordedFrame(timeline);
    // A rewind plays no new frame of its own, so the loop asks the window again; each return of
    // true stands for one frame stepped.
    for (;;) {
        std::optional<sim::FrameActions> actions = window_->nextFrame();
        if (!actions) return false;
        if (const auto asked = window_->takeRewind()) {
            // The lines typed with the ask are not lost: they go with the next frame.
            for (std::string& line : actions->typed) typedBeforeRewind_.push_back(std::move(line));
            rewind(timeline, asked->first, asked->second);
            continue;
        }
        if (!typedBeforeRewind_.empty()) {
            // Put in front, to keep the order of typing: "a" typed with the rewind and "b" after
            // it run as a, b.
            actions->typed.insert(actions->typed.begin(), typedBeforeRewind_.begin(), typedBeforeRewind_.end());
            typedBeforeRewind_.clear();
        }
        timeline.stepFrame(*actions);
        show(timeline.session());
        return true;
    }
}

// The recording's frames at simulation speed, nothing drawn, until its shot
// is staged (the frame after its "SPEED == " line), or the recording ends.
bool WindowPlayer::playRecordedFrame(sim::SessionTimeline& timeline) {
    // Frames count from 0: a recording of 600 plays 0 to 599, and at 600 the person takes over.
    // The call back into step() goes one level deep, since handOver() has emptied recorded_.
    const std::int64_t frame = timeline.session().frame();
    if (frame >= recording_->frames) {
        handOver(timeline);
        return step(timeline);
    }
    timeline.stepFrame(recorded_->at(frame));
    const auto starts = timeline.session().shotStarts();
    // Both tests are needed: the number picks the shot, and the frame makes sure it was staged by
    // the step just taken.
    if (!starts.empty() && starts.back().number == handOverShot_ && starts.back().frame == timeline.session().frame()) {
        handOver(timeline);
    }
    return true;
}

void WindowPlayer::handOver(sim::SessionTimeline& timeline) {
    sim::DrillSession& session = timeline.session();
    const bool atTheShot = session.frame() < recording_->frames;
    recorded_.reset();
    // From here the person's actions make the run differ from the recording, which must not count
    // as a parting. One found earlier stays in check_ and is told below.
    if (trace_ != nullptr) trace_->stopChecking();
    show(session);
    window_->rewound(atTheShot ? fmt::format("The recording's shot {}, just before it is fired: the car is yours.",
                                             handOverShot_)
                               : fmt::format("The recording ended (frame {}) before its shot {}: the car is yours "
                                             "where it ended.",
                                             recording_->frames, handOverShot_));
    // check_ is null when the trace is not held to the recording, as with --compare.
    if (check_ == nullptr || !check_->parting()) return;
    // Another build: where its run left the recording, as --compare says it.
    const sim::TraceCheck::Parting& parting = *check_->parting();
    const std::optional<double> at = secondsOfLine(parting.recorded, host::kClockStartMs);
    const std::string where = fmt::format("This build's run parted from the recording at trace line {}{}.", parting.line,
                                          at ? fmt::format(", {:.3f} s into the run", *at) : std::string());
    const std::string recorded = "  recorded  " + host::escapeControls(parting.recorded);
    const std::string played = "  played    " + host::escapeControls(parting.written);
    window_->notice(where);
    window_->consoleLine(recorded);
    window_->consoleLine(played);
    complain("vandrel-sim", "--at-shot: " + where);
    std::fputs((recorded + "\n" + played + "\n").c_str(), stderr);
}

void WindowPlayer::rewind(sim::SessionTimeline& timeline, play::Rewind rewind, int times) {
    std::optional<std::int64_t> to;
    if (rewind == play::Rewind::Back) {
        // Several presses make one rewind: 3 of them go back 9 s at once. For a shot the count is
        // ignored, as its start is a fixed frame.
        to = timeline.framesBack(kStepBackSeconds * times);
    } else {
        to = timeline.shotStartFrame();
    }
    if (!to) {
        window_->notice("No shot to face again yet: the drill has not staged one.");
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    // Read before rewindTo(), which moves the session's time; the distance gone back is the
    // difference.
    const double fromSeconds = timeline.session().simulatedSeconds();
    try {
        timeline.rewindTo(*to, rewind == play::Rewind::NewBuildShot ? sim::SessionTimeline::Build::New
                                                                    : sim::SessionTimeline::Build::Same);
    } catch (const std::exception& e) {
        // A failed rewind does not end the run: the window shows the session the timeline now
        // holds, and the person plays on from it.
        show(timeline.session());
        window_->notice(std::string("Could not go back: ") + e.what());
        return;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // Fetched after rewindTo(), so that no reference to a session is held across it.
    sim::DrillSession& session = timeline.session();
    show(session);
    // A step back that happens to land on a shot's start is named by the shot too. Otherwise two
    // presses at 42.0 s read "Back 6.0 s, to 36.0 s".
    const std::optional<int> shot = shotStartingAt(session, session.frame());
    const std::string where = shot ? fmt::format("to shot {}, just before it is fired", *shot)
                                   : fmt::format("{:.1f} s, to {:.1f} s", fromSeconds - session.simulatedSeconds(),
                                                 session.simulatedSeconds());
    const std::string build = rewind == play::Rewind::NewBuildShot && libraries_
                                  ? fmt::format(" on the new build ({}, built {})", host::escapeControls(pluginPath_),
                                                libraries_->lastBuildTime())
                                  : std::string();
    window_->rewound(fmt::format("Back {}{} (played again in {:.0f} ms).", where, build, ms));
}

void WindowPlayer::show(sim::DrillSession& session) {
    play::FrameShown shown;
    shown.scene = sim::keeperView(session.world());
    // Lent by address, so the frame shown is built anew from the current session after each step
    // or rewind.
    shown.canvas = &session.canvas();
    shown.simulatedSeconds = session.simulatedSeconds();
    // A session can be without a plugin, and is still shown, with its load error.
    shown.pluginLoaded = session.plugin() != nullptr;
    shown.loadError = session.loadError();
    shown.reloadNote = session.reloadNote();
    shown.loads = session.loads();
    shown.notices = noticesOf(session.canvas());
    window_->show(shown);
}

// May throw when the window cannot be opened; the caller turns that into exit code 1. The stop
// flag is passed by address and must outlive the window.
std::unique_ptr<WindowPlayer> windowPlayerFor(const CliOptions& options, const std::atomic<bool>* stop) {
    play::PlayOptions window;
    window.frameHz = options.sim.frameHz;
    window.pluginPath = options.sim.pluginPath;
    window.watch = options.watch;
    window.stop = stop;
    return std::make_unique<WindowPlayer>(openPlayWindow(window), options.sim.pluginPath);
}
