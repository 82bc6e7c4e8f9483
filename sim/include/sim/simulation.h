#pragma once

// A freeplay session around the real plugin: what it is given, what it tells
// the program as it goes and at its end, and runSimulation, which takes one
// DrillSession (drill_session.h) from the load to the result: load the
// library through the host's loader, run the console commands, step frames
// at a fixed rate until the HUD has shown "Drill Completed" for a simulated
// second, unload the plugin.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sim/page_screen.h"
#include "sim/shot_log.h"
#include "sim/trace_writer.h"

namespace sim {

// Who drives the car: the keeper bot, or a person (at the play window, or
// played again from their recorded run).
enum class Driver { Bot, Person };

struct SimSettings {
    std::string pluginPath;
    Driver driver = Driver::Bot;
    int frameHz = 120;
    double keeperSkill = 0.5;
    std::optional<std::uint32_t> seed;  // srand(seed) before the load; none: nothing seeds rand()
    std::string exec;                   // console commands before the drill
    double maxSeconds = 900.0;          // simulated time allowed for the drill to complete
    bool realtime = false;              // pace frames to the wall clock
    // The world's GenerateShot; none: the ballistic shot (ballistic_shot.h).
    // Tests put a world of their own here.
    std::function<Vector(Vector start, Vector target, float speed)> generateShot;
    // Makes the settings page's screen when a person first shows it; none:
    // a shown page is not drawn.
    PageScreenMaker pageScreens;
};

// The driver's name in the trace's session line and the summary.
const char* driverName(Driver driver);

// What a program hears while the drill goes on. Both are called from inside
// the host's calls into the plugin, whose guard would take an exception for
// the plugin's fault: they must not throw.
struct SessionListeners {
    std::function<void(double clockMs, const std::string& line)> consoleLine;
    std::function<void(const ShotRecord& shot)> shotCounted;
};

enum class RunEnd { Completed, TimedOut, Interrupted };

struct RunResult {
    RunEnd end = RunEnd::Interrupted;
    double clockStart = 0.0;  // ms
    double endedAt = 0.0;     // ms, when the frames stopped
    std::int64_t frames = 0;
    std::vector<std::pair<std::string, std::string>> cvars;  // in force when the drill started
    std::string exec;                                        // the commands actually run
    std::vector<ShotRecord> shots;
    long long shotsLeftOut = 0;  // counted by the HUD past ShotLog::kMostShots
    HudReading hud;
    int leftoverAtUnload = 0;   // hooks and drawables the plugin left behind
    int callbackExceptions = 0;  // plugin callbacks that threw
    std::string stoppedBy;       // what interrupted the run ("SIGTERM", "trace limit", ...), when it was
};

// The console refused commands of --exec (each message as the console gave it).
class ExecRefused : public std::runtime_error {
public:
    explicit ExecRefused(std::vector<std::string> messages);
    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::vector<std::string> messages_;
};

// The console command that starts the drill.
inline constexpr const char* kStartCommand = "beginVandrel";

// The commands to run: `exec` as given, followed by the start command unless
// it already runs that.
std::string commandsToRun(const std::string& exec);

// Runs one whole session. Throws host::LoadError when the plugin cannot be
// loaded and ExecRefused when a console command is refused; `trace` (may be
// null) gets every line; `stop` (may be null) ends the run between frames.
RunResult runSimulation(const SimSettings& settings, const SessionListeners& listeners, TraceWriter* trace,
                        const std::atomic<bool>* stop = nullptr);

}  // namespace sim
