#pragma once

// A session of the real plugin in the stand-in host, its drills among it, in
// the steps a program takes it through:
//
//   DrillSession session(settings, listeners, trace, stop);  // load
//   ...                          // the plugin loaded, the commands run, no drill yet
//   session.startDrill();
//   while (!session.over()) {
//       session.stepFrame();     // the keeper bot drives; or stepFrame(actions):
//                                // a person's (or their recording's) actions
//   }
//   ...                          // the plugin still loaded: what the host shows can be taken
//   RunResult result = session.finish();  // unloaded
//
// Load sets up the world (the clock, GenerateShot, physics, the keeper bot),
// puts the session on the host's journal, seeds rand() when asked, loads the
// library through the host's loader and runs the player's console commands.
// From then on the session watches the drill only through the journal, as
// the trace writer and the shot log see it. A frame is the game's: the
// keeper bot decides (or a person's actions come in: a reload, the typed
// console lines, the car's input), then the host fires the input hooks,
// steps the physics, fires the tick hooks, calls the drawables and runs the
// Execute queue; then the settings page, while a person shows it, runs its
// frame. Each of a person's actions goes into the trace where it is applied.
// The session watches each drill the plugin runs (shot_log.h). A bot's
// session is over a simulated second after the HUD first showed "Drill
// Completed"; a person's goes on, for the next drill, until they end it
// (`stop`, or the player's last frame). Either is over when the time allowed
// runs out with no drill completed, when `stop` is set, or after the frames
// a recorded run had (endAt()).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/loader.h"
#include "sim/frame_clock.h"
#include "sim/frame_actions.h"
#include "sim/keeper_bot.h"
#include "sim/page_screen.h"
#include "sim/physics.h"
#include "sim/shot_log.h"
#include "sim/run_result.h"
#include "sim/session_listeners.h"
#include "sim/sim_settings.h"
#include "sim/trace_writer.h"

namespace sim {

class DrillSession {
public:
    // Loads. Throws host::LoadError when the plugin cannot be loaded and
    // ExecRefused when a console command is refused (the plugin is then
    // unloaded). `trace` (may be null) gets every line; `stop` (may be null)
    // ends the drill between frames.
    DrillSession(const SimSettings& settings, SessionListeners listeners = {}, TraceWriter* trace = nullptr,
                 const std::atomic<bool>* stop = nullptr);
    // However the session ends, even by an error, the plugin is unloaded and
    // the trace gets its session line.
    ~DrillSession();
    DrillSession(const DrillSession&) = delete;
    DrillSession& operator=(const DrillSession&) = delete;

    // Starts the drill, unless the player's commands already did.
    void startDrill();
    bool over() const { return end_.has_value() || (stop_ != nullptr && stop_->load()); }
    // A frame with the keeper bot driving.
    void stepFrame();
    // A frame with a person's actions (the settings' driver is a person).
    void stepFrame(const FrameActions& actions);
    // A run played again ends after the frames its recording had, as it did.
    void endAt(std::int64_t frames, RunEnd end, std::string stoppedBy);

    // A session played again up to a moment of its own, to go on from
    // there (session_timeline.h), hears nothing and writes no trace until
    // it catches up: then it takes the run's trace and listeners.
    void rejoin(TraceWriter* trace, SessionListeners listeners);
    // Before a session is dropped for another: it writes nothing more and
    // tells nobody, not even at its unload.
    void abandon();

    // Where the last shots began (ShotLog::lastStagings, the last of them
    // the latest): the frame after the drill staged the ball and planned the
    // shot, with the number the HUD will count it by, and whether it was fired.
    struct ShotStart {
        std::int64_t frame = 0;
        int number = 0;
        bool fired = false;
    };
    std::vector<ShotStart> shotStarts() const;
    // How many times the library has been loaded (the first load included).
    std::size_t loads() const { return loads_; }
    // What the last reload that worked loaded: the file, when it was built,
    // and how to start a drill; empty before any reload.
    const std::string& reloadNote() const { return reloadNote_; }
    // Unloads the plugin and tells how the drill went; `stoppedBy` says what
    // interrupted a run that neither completed nor timed out.
    RunResult finish(std::string stoppedBy = {});

    host::Host& host() { return host_; }
    const host::World& world() { return host_.world(); }
    const host::Canvas& canvas() { return host_.canvas(); }
    // None after a reload that failed; loadError() says why.
    host::LoadedPlugin* plugin() { return plugin_ ? &*plugin_ : nullptr; }
    const std::string& loadError() const { return loadError_; }
    std::int64_t frame() const { return frame_; }
    double simulatedSeconds() const { return clock_.secondsAt(frame_); }

private:
    // ------------------------------------------------------------------ load
    void setUpWorld();
    void listen();
    void load();
    void openPlugin();
    Vector ballisticShotOf(Vector start, Vector target, float speed);

    // ------------------------------------------------ what the journal shows
    void observe(const host::JournalRecord& record);
    void echoConsoleLine(const std::string& line);
    TraceSession traceSession();

    // --------------------------------------------------------------- a frame
    BotView viewNow();
    void drive(const ControllerInput& input, const BotView& view);
    void reload();
    void type(const std::string& line);
    void runFrame(const PageActions* page);
    void showPage(const PageActions& page);
    void stepPhysics();
    void traceInputChange();
    void paceToWallClock();
    std::optional<RunEnd> endAfter(double frameAt) const;

    // --------------------------------------------------------------- the end
    void unload();
    void writeTraceSessionLine();
    void writeTraceEnd(const std::string& ended);

    // The host first: everything below may be called from its journal and
    // console until the host goes.
    host::Host host_;
    SimSettings settings_;
    SessionListeners listeners_;
    TraceWriter* trace_;
    const std::atomic<bool>* stop_;
    FrameClock clock_;
    Physics physics_;
    KeeperBot keeper_;
    ShotLog shotLog_;
    std::optional<host::LoadedPlugin> plugin_;
    std::string loadError_;
    std::size_t loads_ = 0;
    std::string reloadNote_;
    std::unique_ptr<PageScreen> pageScreen_;  // made when the page is first shown after a load

    RunResult result_;           // filled in as the session goes
    bool drillStarted_ = false;  // the start command has fired
    std::int64_t frame_ = 0;
    std::optional<RunEnd> end_;  // none while the drill goes on (or was stopped)
    ControllerInput lastInput_{};  // the last input traced, canonical
    bool lastOverridden_ = false;
    ControllerInput lastDrive_{};  // the last driver's input traced, canonical
    PageActions lastPage_;         // the page as last traced
    bool clearing_ = false;        // the shot got away: the keeper's touch clears it
    int leftoverAtUnload_ = 0;     // over every load of the run
    struct RecordedEnd {
        std::int64_t frames;
        RunEnd end;
        std::string stoppedBy;
    };
    std::optional<RecordedEnd> recordedEnd_;
    std::chrono::steady_clock::time_point wallStart_;
};

}  // namespace sim
