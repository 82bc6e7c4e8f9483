#include "host_session.h"

#include <cstdio>

#include "engine_view.h"

namespace fuzzing {

HostSession::HostSession(std::string pluginPath, bool verbose)
    : pluginPath_(std::move(pluginPath)), verbose_(verbose), checks_(host_, verbose) {
    // A player holding the throttle: every frame then shows whether a lock held.
    host_.world().producedInput.Throttle = 1.0f;
    checks_.setContext("the initial load");
    load();
    afterEvent();
}

HostSession::~HostSession() {
    checks_.setContext("the final unload");
    if (plugin_) unload();
}

void HostSession::load() {
    try {
        plugin_ = std::make_unique<host::LoadedPlugin>(host_, pluginPath_);
    } catch (const host::LoadError& e) {
        checks_.fail(std::string("the plugin did not load: ") + e.what());
    }
    checks_.pluginLoaded();
}

void HostSession::unload() {
    plugin_->unload();
    checks_.pluginUnloaded(*plugin_);
    plugin_.reset();
}

void HostSession::afterEvent() { checks_.afterEvent(engineOf(plugin_.get())); }

void HostSession::fireInputHooks(const ControllerInput& produced) {
    // A neutral input from the game would pass the lock check whatever the
    // plugin did; with the throttle held, only the plugin can zero it.
    ControllerInput input = produced;
    if (input.Throttle == 0.0f) input.Throttle = 1.0f;
    host::World& world = host_.world();
    world.producedInput = input;
    world.vehicleInput = input;
    world.inputOverridden = false;
    const auto watch = checks_.beforeInputHooks(engineOf(plugin_.get()));
    host_.fireHook(host::kInputHook);
    checks_.afterInputHooks(watch);
}

void HostSession::frame(double step, bool touch) {
    host_.advance(step);
    const auto watch = checks_.beforeInputHooks(engineOf(plugin_.get()));
    host_.frame([&] {
        // The input hooks have run by now: the physics is where the car drives.
        checks_.afterInputHooks(watch);
        if (touch) host_.fireHook(host::kBallHitHook);
    });
    checks_.afterDraw(engineOf(plugin_.get()));
    afterEvent();
}

void HostSession::apply(const Event& event) {
    ++eventNumber_;
    std::string context = "event " + std::to_string(eventNumber_) + " (" + describe(event) + ")";
    if (verbose_) std::fprintf(stderr, "%s\n", context.c_str());
    checks_.setContext(std::move(context));

    host::World& world = host_.world();
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, Frame>) {
                for (int i = 0; i < e.repeat; ++i) frame(e.stepMs, e.touch);
            } else if constexpr (std::is_same_v<T, Touch>) {
                host_.fireHook(host::kBallHitHook);
            } else if constexpr (std::is_same_v<T, Tick>) {
                host_.fireHook(host::kTickHook);
            } else if constexpr (std::is_same_v<T, Draw>) {
                host_.draw();
                checks_.afterDraw(engineOf(plugin_.get()));
            } else if constexpr (std::is_same_v<T, RunQueue>) {
                host_.runExecuteQueue();
            } else if constexpr (std::is_same_v<T, InputFire>) {
                fireInputHooks(e.produced);
            } else if constexpr (std::is_same_v<T, SetClock>) {
                host_.setNow(e.ms);
            } else if constexpr (std::is_same_v<T, Presence>) {
                switch (e.what) {
                    case Presence::What::GameEvent: world.gameEventPresent = !world.gameEventPresent; break;
                    case Presence::What::Ball: world.ballPresent = !world.ballPresent; break;
                    case Presence::What::Controller: world.controllerPresent = !world.controllerPresent; break;
                    case Presence::What::CarCount: world.carCount = e.carCount; break;
                    case Presence::What::ResetBalls: world.resetBringsBall = !world.resetBringsBall; break;
                }
            } else if constexpr (std::is_same_v<T, BallLocation>) {
                world.ball.location = e.value;
            } else if constexpr (std::is_same_v<T, BallVelocity>) {
                world.ball.velocity = e.value;
            } else if constexpr (std::is_same_v<T, BallRadius>) {
                world.ball.radius = e.value;
            } else if constexpr (std::is_same_v<T, CarLocation>) {
                world.playerCar().location = e.value;
            } else if constexpr (std::is_same_v<T, Notifier>) {
                const std::string name = e.begin ? "beginVandrel" : "exitVandrel";
                host_.execute(e.words.empty() ? name : name + " " + e.words);
            } else if constexpr (std::is_same_v<T, CvarSet>) {
                host_.execute(std::string(kCvarNames[e.variable]) + " " + e.value);
            } else if constexpr (std::is_same_v<T, ConsoleLine>) {
                host_.execute(e.text);
            } else if constexpr (std::is_same_v<T, Unload>) {
                if (plugin_) unload();
            } else if constexpr (std::is_same_v<T, Reload>) {
                if (plugin_) unload();
                load();
            }
        },
        event);
    // A frame has checked after each of its repeats.
    if (!std::holds_alternative<Frame>(event)) afterEvent();
}

}  // namespace fuzzing
