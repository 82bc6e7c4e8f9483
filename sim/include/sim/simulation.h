#pragma once

// A freeplay session around the real plugin: loads the library through the
// host's loader, runs the console commands, then steps frames at a fixed
// rate (keeper bot, input hooks, physics, tick hooks, drawables, Execute
// queue) until the HUD has shown "Drill Completed" for a simulated second,
// and unloads the plugin.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/loader.h"
#include "sim/shot_log.h"
#include "sim/trace_writer.h"

namespace sim {

struct SimSettings {
    std::string pluginPath;
    int frameHz = 120;
    double keeperSkill = 0.5;
    std::optional<std::uint32_t> seed;  // srand(seed) before the load; none: nothing seeds rand()
    std::string exec;                   // console commands before the drill
    double maxSeconds = 900.0;          // simulated time allowed for the drill to complete
    bool realtime = false;              // pace frames to the wall clock
    // The world's GenerateShot; none: the ballistic shot (ballistic_shot.h).
    // Tests put a world of their own here.
    std::function<Vector(Vector start, Vector target, float speed)> generateShot;
};

struct SimEvents {
    std::function<void(double clockMs, const std::string& line)> consoleLine;
    std::function<void(const ShotRecord& shot)> shotCounted;
    // Once the plugin is loaded and the console has taken the commands,
    // before the first frame: where a program opens its outputs, so a target
    // that cannot be written ends the run before the drill. An exception
    // thrown here ends the run (the plugin is unloaded) and reaches the caller.
    std::function<void()> beforeDrill;
    // After each frame, with the world and the HUD as that frame left them.
    std::function<void(const host::World& world, const host::Canvas& canvas)> frameDone;
    // After the last frame, with the plugin still loaded: what the host shows
    // then (the HUD on its canvas, the plugin's settings page) can be taken.
    std::function<void(host::Host& host, host::LoadedPlugin& plugin)> beforeUnload;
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

// The commands to run: `exec` as given, followed by "beginVandrel" unless it
// already runs that.
std::string commandsToRun(const std::string& exec);

// Runs one session. Throws host::LoadError when the plugin cannot be loaded
// and ExecRefused when a console command is refused; `trace` (may be null)
// gets every line; `stop` (may be null) ends the run between frames.
RunResult runSimulation(const SimSettings& settings, const SimEvents& events, TraceWriter* trace,
                        const std::atomic<bool>* stop = nullptr);

}  // namespace sim
