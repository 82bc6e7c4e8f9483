// One drill from load to unload: the world set up, frames stepped with the keeper bot, and the journal read as it goes.
//
// Index of this file:
//   [SECTION] Helpers
//   [SECTION] Load
//   [SECTION] What the journal shows
//   [SECTION] A frame
//   [SECTION] The end
#include "sim/drill_session.h"

#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "sim/ballistic_shot.h"
#include "host/console_text.h"
#include "sim/library_copies.h"
#include "sim/start_commands.h"
#include "sim/trace_vocabulary.h"

namespace sim {

// ---------------------------------------------------------------- [SECTION] Helpers
namespace {

inline constexpr double kTailMs = 1000.0;  // frames kept after "Drill Completed", so the end shows

// The input with its unused bits cleared, so equal inputs have equal bytes.
ControllerInput canonical(const ControllerInput& in) {
    ControllerInput out;
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    out.Throttle = in.Throttle;
    out.Steer = in.Steer;
    out.Pitch = in.Pitch;
    out.Yaw = in.Yaw;
    out.Roll = in.Roll;
    out.DodgeForward = in.DodgeForward;
    out.DodgeStrafe = in.DodgeStrafe;
    out.Handbrake = in.Handbrake;
    out.Jump = in.Jump;
    out.ActivateBoost = in.ActivateBoost;
    out.HoldingBoost = in.HoldingBoost;
    out.Jumped = in.Jumped;
    return out;
}

std::vector<std::pair<std::string, std::string>> cvarValues(host::Host& host) {
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& name : host.console().cvarNames()) {
        if (const host::Cvar* cvar = host.console().findCvar(name)) values.emplace_back(name, cvar->value);
    }
    return values;
}

// How a run ended, as its trace's end line says it.
std::string endedText(const RunResult& result) {
    switch (result.end) {
        case RunEnd::Completed: return "completed";
        case RunEnd::TimedOut: return "timed out";
        case RunEnd::Interrupted: return result.stoppedBy.empty() ? "interrupted" : result.stoppedBy;
    }
    return "interrupted";
}

bool startsTheDrill(const host::JournalRecord& record) {
    if (record.call != host::Call::Notifier || record.args.empty()) return false;
    const auto* name = std::get_if<std::string_view>(&record.args[0]);
    return name != nullptr && *name == kStartCommand;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Load

DrillSession::DrillSession(const SimSettings& settings, SessionListeners listeners, TraceWriter* trace,
                           const std::atomic<bool>* stop)
    : settings_(settings),
      listeners_(std::move(listeners)),
      trace_(trace),
      stop_(stop),
      clock_(host::kClockStartMs, settings.frameHz),
      physics_(clock_.frameSeconds()),
      keeper_(settings.keeperSkill, settings.seed.value_or(0)),
      lastInput_(canonical(ControllerInput{})),
      lastDrive_(canonical(ControllerInput{})) {
    setUpWorld();
    listen();
    // A constructor that throws runs no destructor: the end is made here.
    try {
        load();
    } catch (...) {
        unload();
        writeTraceSessionLine();
        writeTraceEnd("not started");
        throw;
    }
}

DrillSession::~DrillSession() {
    unload();
    writeTraceSessionLine();
    writeTraceEnd("not finished");
}

void DrillSession::setUpWorld() {
    host_.clock().set(clock_.at(0));
    result_.clockStart = clock_.startMs();
    if (settings_.generateShot) {
        host_.world().generateShot = settings_.generateShot;
    } else {
        host_.world().generateShot = [this](Vector start, Vector target, float speed) {
            return ballisticShotOf(start, target, speed);
        };
    }
}

Vector DrillSession::ballisticShotOf(Vector start, Vector target, float speed) {
    return ballisticShot(start, target, speed, host_.world().ball.radius);
}

void DrillSession::listen() {
    shotLog_.onShotCounted(listeners_.shotCounted);
    if (listeners_.consoleLine) {
        host_.consoleLog().setEcho([this](const std::string& line) { echoConsoleLine(line); });
    } else {
        host_.consoleLog().setEcho(nullptr);
    }
    // Without a trace only what the shot log reads (the start command's
    // notifier among it) is recorded.
    const host::CallSet reads = trace_ ? host::CallSet::all() : ShotLog::kReads;
    host_.journal().setSink([this](const host::JournalRecord& record) { observe(record); }, reads);
}

void DrillSession::load() {
    // The C library's one sequence is the plugin's; it is seeded only when asked.
    if (settings_.seed) std::srand(*settings_.seed);
    openPlugin();

    // The player's commands first; the drill starts only if all of them ran.
    result_.exec = commandsToRun(settings_.exec);
    auto refused = host_.console().execute(settings_.exec);
    if (!refused.empty()) throw ExecRefused(std::move(refused));
}

// The library itself, or the private copy of this load's build.
void DrillSession::openPlugin() {
    const std::size_t load = loads_++;
    if (!settings_.libraries) {
        plugin_.emplace(host_, settings_.pluginPath);
        return;
    }
    host::LoadOptions options;
    options.shownAs = settings_.pluginPath;
    const std::string file = settings_.libraries->fileForLoad(load);
    try {
        plugin_.emplace(host_, file, options);
    } catch (...) {
        settings_.libraries->opened(file);
        throw;
    }
    settings_.libraries->opened(file);
}

void DrillSession::startDrill() {
    if (result_.exec != settings_.exec) host_.console().execute(kStartCommand);
    wallStart_ = std::chrono::steady_clock::now();
}

// ---------------------------------------------------------------- [SECTION] What the journal shows

void DrillSession::observe(const host::JournalRecord& record) {
    if (!drillStarted_ && startsTheDrill(record)) {
        drillStarted_ = true;
        result_.cvars = cvarValues(host_);
        if (trace_) trace_->session(traceSession());
    }
    shotLog_.observe(record);
    if (trace_) trace_->journal(record);
}

// The frame a staging was seen in shows its time; the shot starts with the next.
std::vector<DrillSession::ShotStart> DrillSession::shotStarts() const {
    std::vector<ShotStart> starts;
    for (const ShotLog::Staging& staging : shotLog_.lastStagings()) {
        starts.push_back(ShotStart{clock_.frameShowing(staging.t) + 1, staging.number, staging.fired});
    }
    return starts;
}

void DrillSession::echoConsoleLine(const std::string& line) { listeners_.consoleLine(host_.clock().now(), line); }

TraceSession DrillSession::traceSession() {
    TraceSession session;
    session.settings = recordedSettings(settings_);
    session.ballRadius = host_.world().ball.radius;
    session.clockStart = clock_.startMs();
    session.cvars = result_.cvars;
    return session;
}

// ---------------------------------------------------------------- [SECTION] A frame

void DrillSession::stepFrame() {
    const BotView view = viewNow();
    drive(keeper_.decide(view), view);
    runFrame(nullptr);
}

void DrillSession::stepFrame(const FrameActions& actions) {
    if (actions.rewoundFrom && trace_) trace_->sim<trace::kRewind>(host_.clock().now(), *actions.rewoundFrom);
    if (actions.reload) reload();
    for (const std::string& line : actions.typed) type(line);
    drive(actions.drive, viewNow());
    runFrame(&actions.page);
}

BotView DrillSession::viewNow() {
    BotView view = botView(host_.world(), physics_, clock_.secondsAt(frame_));
    view.shotOpen = shotLog_.shotOpen();
    return view;
}

// The driver's input goes where the game's would, for the input hooks to see.
void DrillSession::drive(const ControllerInput& input, const BotView& view) {
    host::World& world = host_.world();
    world.producedInput = input;
    const ControllerInput given = canonical(input);
    if (std::memcmp(&given, &lastDrive_, sizeof given) != 0) {
        if (trace_) trace_->sim<trace::kDrive>(host_.clock().now(), given);
        lastDrive_ = given;
    }
    const bool wasClearing = clearing_;
    clearing_ = shotGotAway(view);
    if (clearing_ && !wasClearing && trace_) trace_->sim<trace::kClear>(host_.clock().now(), world.ball.location);
}

// Through the host's real unload and load, as a player's host reloads a
// plugin: a library that does not load leaves the session without one, and
// the frames go on.
void DrillSession::reload() {
    pageScreen_.reset();
    if (plugin_) {
        plugin_->unload();
        leftoverAtUnload_ += plugin_->leftoverAtUnload();
        plugin_.reset();
    }
    try {
        openPlugin();
        loadError_.clear();
    } catch (const std::exception& e) {
        plugin_.reset();
        loadError_ = e.what();
    }
    if (trace_) trace_->sim<trace::kReload>(host_.clock().now(), plugin_.has_value());
    if (!plugin_) return;
    const std::string built = settings_.libraries && !settings_.libraries->lastBuildTime().empty()
                                  ? ", built " + settings_.libraries->lastBuildTime()
                                  : std::string();
    reloadNote_ = "Loaded the plugin library again: " + host::escapeControls(settings_.pluginPath) + built + ". Type " +
                  std::string(kStartCommand) + " (or press its button on the settings page) to start a drill.";
    if (listeners_.consoleLine) listeners_.consoleLine(host_.clock().now(), reloadNote_);
}

// A line as a person types it into the host console; what the console
// refuses is said back, as a console says it.
void DrillSession::type(const std::string& line) {
    if (trace_) trace_->sim<trace::kTyped>(host_.clock().now(), std::string_view(line));
    // What the console refuses it prints, once, through its log.
    host_.console().execute(line);
}

void DrillSession::runFrame(const PageActions* page) {
    host_.frame([this] { stepPhysics(); });
    if (page != nullptr) showPage(*page);
    const double frameAt = host_.clock().now();

    ++frame_;
    host_.clock().set(clock_.at(frame_));
    if (settings_.realtime) paceToWallClock();
    end_ = endAfter(frameAt);
}

void DrillSession::showPage(const PageActions& page) {
    const bool changed = page.shown != lastPage_.shown || page.down != lastPage_.down ||
                         std::memcmp(&page.pointer, &lastPage_.pointer, sizeof page.pointer) != 0;
    if (changed) {
        if (trace_) trace_->sim<trace::kPage>(host_.clock().now(), page.shown, page.pointer, page.down);
        lastPage_ = page;
    }
    if (!page.shown || !plugin_ || !settings_.pageScreens) return;
    if (!pageScreen_) {
        TrovekMod::Plugin::PluginSettingsWindow* window = plugin_->settingsWindow();
        if (window == nullptr) return;
        pageScreen_ = settings_.pageScreens(host_, *window);
    }
    pageScreen_->frame(page);
}

// Inside the host's frame, between the input hooks and the tick hooks.
void DrillSession::stepPhysics() {
    host::World& world = host_.world();
    traceInputChange();
    const StepReport report = physics_.step(world);
    for (int i = 0; i < report.touches; ++i) {
        if (trace_) {
            trace_->sim<trace::kTouch>(host_.clock().now(), world.ball.location, world.playerCar().location);
        }
        if (clearing_) shotLog_.clearingTouch();
        host_.hooks().fire(kBallHitFunction);
    }
    if (report.ballEntered && trace_) trace_->sim<trace::kGoal>(host_.clock().now(), world.ball.location);
}

// The car drives on what the input hooks left; the trace gets it when it changes.
void DrillSession::traceInputChange() {
    const host::World& world = host_.world();
    const ControllerInput applied = canonical(world.vehicleInput);
    if (std::memcmp(&applied, &lastInput_, sizeof applied) != 0 || world.inputOverridden != lastOverridden_) {
        if (trace_) {
            trace_->sim<trace::kInput>(host_.clock().now(), applied, world.inputOverridden);
        }
        lastInput_ = applied;
        lastOverridden_ = world.inputOverridden;
    }
}

void DrillSession::paceToWallClock() {
    const auto framePeriod = std::chrono::duration<double>(clock_.frameSeconds());
    std::this_thread::sleep_until(wallStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   framePeriod * static_cast<double>(frame_)));
}

std::optional<RunEnd> DrillSession::endAfter(double frameAt) const {
    if (recordedEnd_) {
        if (frame_ >= recordedEnd_->frames) return recordedEnd_->end;
        return std::nullopt;
    }
    // A person's session goes on after a drill completes, as the game's
    // does: the next drill starts when they start it, and the session ends
    // when they end it.
    const auto& completedAt = shotLog_.completedAt();
    if (completedAt && settings_.driver != Driver::Person && frameAt - *completedAt >= kTailMs) {
        return RunEnd::Completed;
    }
    const double elapsedMs = host_.clock().now() - clock_.startMs();
    if (!completedAt && elapsedMs >= settings_.maxSeconds * 1000.0) return RunEnd::TimedOut;
    return std::nullopt;
}

void DrillSession::endAt(std::int64_t frames, RunEnd end, std::string stoppedBy) {
    recordedEnd_ = RecordedEnd{frames, end, std::move(stoppedBy)};
    if (frame_ >= frames) end_ = end;
}

void DrillSession::rejoin(TraceWriter* trace, SessionListeners listeners) {
    trace_ = trace;
    listeners_ = std::move(listeners);
    listen();
}

void DrillSession::abandon() {
    trace_ = nullptr;
    listeners_ = {};
    listen();
}

// ---------------------------------------------------------------- [SECTION] The end

RunResult DrillSession::finish(std::string stoppedBy) {
    result_.end = end_.value_or(RunEnd::Interrupted);
    result_.frames = frame_;
    result_.endedAt = host_.clock().now();
    if (recordedEnd_ && end_) stoppedBy = recordedEnd_->stoppedBy;
    result_.stoppedBy = result_.end == RunEnd::Interrupted ? std::move(stoppedBy) : std::string();

    // A drill under way ends with the session, not with the unload that follows.
    shotLog_.endSession(host_.clock().now());
    unload();
    result_.leftoverAtUnload = leftoverAtUnload_;
    result_.callbackExceptions = host_.exceptionsCaught();
    if (!drillStarted_) result_.cvars = cvarValues(host_);
    result_.drills = shotLog_.drills();
    result_.shotsLeftOut = shotLog_.shotsLeftOut();
    result_.drillsLeftOut = shotLog_.drillsLeftOut();
    result_.hud = shotLog_.hud();
    writeTraceSessionLine();
    writeTraceEnd(endedText(result_));
    return std::move(result_);
}

void DrillSession::unload() {
    pageScreen_.reset();
    if (plugin_ && plugin_->loaded()) {
        plugin_->unload();
        leftoverAtUnload_ += plugin_->leftoverAtUnload();
    }
}

// The session line carries the variables in force when the drill started;
// a drill that never started gets them as they are at the end, and the lines
// held back for the session line follow it.
void DrillSession::writeTraceSessionLine() {
    if (!trace_ || trace_->hasSession()) return;
    TraceSession session = traceSession();
    if (!drillStarted_) session.cvars = cvarValues(host_);
    trace_->session(session);
}

void DrillSession::writeTraceEnd(const std::string& ended) {
    if (trace_) trace_->end(host_.clock().now(), frame_, ended);
}

}  // namespace sim
