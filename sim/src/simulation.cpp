#include "sim/simulation.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/console_text.h"
#include "host/host.h"
#include "host/loader.h"
#include "sim/ballistic_shot.h"
#include "sim/frame_clock.h"
#include "sim/keeper_bot.h"
#include "sim/physics.h"

namespace sim {

namespace {

inline constexpr const char* kStartCommand = "beginVandrel";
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

bool startsTheDrill(const host::JournalEntry& entry) {
    if (!entry.fire || entry.name != "notifier" || entry.args.empty()) return false;
    const auto* name = std::get_if<std::string>(&entry.args[0]);
    return name != nullptr && *name == kStartCommand;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "; ") + line;
    return text;
}

}  // namespace

ExecRefused::ExecRefused(std::vector<std::string> messages)
    : std::runtime_error("--exec: " + joinLines(messages)), messages_(std::move(messages)) {}

std::string commandsToRun(const std::string& exec) {
    for (const auto& words : host::splitCommands(exec)) {
        if (words.front() == kStartCommand) return exec;
    }
    const bool blank = host::splitCommands(exec).empty();
    return blank ? std::string(kStartCommand) : exec + "; " + kStartCommand;
}

RunResult runSimulation(const SimSettings& settings, const SimEvents& events, TraceWriter* trace,
                        const std::atomic<bool>* stop) {
    RunResult result;
    host::Host host;
    host::World& world = host.world();
    const FrameClock clock(host::kClockStartMs, settings.frameHz);
    host.clock().set(clock.at(0));
    result.clockStart = clock.startMs();
    if (settings.generateShot) {
        world.generateShot = settings.generateShot;
    } else {
        world.generateShot = [&world](Vector start, Vector target, float speed) {
            return ballisticShot(start, target, speed, world.ball.radius);
        };
    }

    Physics physics(clock.frameSeconds());
    KeeperBot keeper(settings.keeperSkill, settings.seed.value_or(0));
    ShotLog shotLog;
    if (events.shotCounted) shotLog.onShotCounted(events.shotCounted);
    if (events.consoleLine) host.consoleLog().setEcho([&](const std::string& line) { events.consoleLine(host.clock().now(), line); });

    auto session = [&] {
        TraceSession s;
        s.seed = settings.seed;
        s.frameHz = settings.frameHz;
        s.ballRadius = world.ball.radius;
        s.clockStart = clock.startMs();
        s.cvars = result.cvars;
        return s;
    };
    bool drillStarted = false;
    host.journal().setSink([&](const host::JournalEntry& entry) {
        if (!drillStarted && startsTheDrill(entry)) {
            drillStarted = true;
            result.cvars = cvarValues(host);
            if (trace) trace->session(session());
        }
        shotLog.observe(entry);
        if (trace) trace->journal(entry);
    });

    // However the run ends, even by an error, the trace gets its session
    // line (with the variables as they are then, if the drill never started)
    // and what was held back for it.
    struct SessionOnExit {
        std::function<void()> write;
        ~SessionOnExit() { write(); }
    } sessionOnExit{[&] {
        if (!trace || trace->hasSession()) return;
        TraceSession s = session();
        if (!drillStarted) s.cvars = cvarValues(host);
        trace->session(s);
    }};

    // The C library's one sequence is the plugin's; it is seeded only when asked.
    if (settings.seed) std::srand(*settings.seed);
    host::LoadedPlugin plugin(host, settings.pluginPath);

    // The player's commands first; the drill starts only if all of them ran.
    result.exec = commandsToRun(settings.exec);
    auto refused = host.console().execute(settings.exec);
    if (!refused.empty()) {
        plugin.unload();
        throw ExecRefused(std::move(refused));
    }
    if (events.beforeDrill) events.beforeDrill();
    if (result.exec != settings.exec) host.console().execute(kStartCommand);

    ControllerInput lastInput = canonical(ControllerInput{});
    bool lastOverridden = false;
    auto physicsStep = [&] {
        const ControllerInput applied = canonical(world.vehicleInput);
        if (std::memcmp(&applied, &lastInput, sizeof applied) != 0 || world.inputOverridden != lastOverridden) {
            if (trace) trace->sim(host.clock().now(), "input", {{"input", applied}, {"overridden", world.inputOverridden}});
            lastInput = applied;
            lastOverridden = world.inputOverridden;
        }
        const StepReport report = physics.step(world);
        for (int i = 0; i < report.touches; ++i) {
            if (trace) trace->sim(host.clock().now(), "touch", {{"ball", world.ball.location}, {"car", world.playerCar().location}});
            if (keeper.clearing()) shotLog.clearingTouch();
            host.hooks().fire(kBallHitFunction);
        }
        if (report.ballEntered && trace) trace->sim(host.clock().now(), "goal", {{"ball", world.ball.location}});
    };

    const auto wallStart = std::chrono::steady_clock::now();
    const auto framePeriod = std::chrono::duration<double>(clock.frameSeconds());
    const double limitMs = settings.maxSeconds * 1000.0;
    std::int64_t frame = 0;
    for (;;) {
        if (stop && stop->load()) {
            result.end = RunEnd::Interrupted;
            break;
        }
        BotView view = botView(world, physics, clock.secondsAt(frame));
        view.shotOpen = shotLog.shotOpen();
        const bool wasClearing = keeper.clearing();
        world.producedInput = keeper.decide(view);
        if (keeper.clearing() && !wasClearing && trace) trace->sim(host.clock().now(), "clear", {{"ball", world.ball.location}});

        host.frame(physicsStep);
        const double frameAt = host.clock().now();
        if (events.frameDone) events.frameDone(world, host.canvas());

        ++frame;
        host.clock().set(clock.at(frame));
        if (settings.realtime) {
            std::this_thread::sleep_until(wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          framePeriod * static_cast<double>(frame)));
        }
        const auto& completedAt = shotLog.hud().completedAt;
        if (completedAt && frameAt - *completedAt >= kTailMs) {
            result.end = RunEnd::Completed;
            break;
        }
        if (!completedAt && host.clock().now() - clock.startMs() >= limitMs) {
            result.end = RunEnd::TimedOut;
            break;
        }
    }
    result.frames = frame;
    result.endedAt = host.clock().now();

    if (events.beforeUnload) events.beforeUnload(host, plugin);
    plugin.unload();
    result.leftoverAtUnload = plugin.leftoverAtUnload();
    result.callbackExceptions = host.exceptionsCaught();
    if (!drillStarted) result.cvars = cvarValues(host);
    result.shots = shotLog.shots();
    result.hud = shotLog.hud();
    return result;
}

}  // namespace sim
