// Each input played against the process's one host and plugin library, from a fresh start, its outcome hashed.
//
// Index of this file:
//   [SECTION] The plugin library
//   [SECTION] Start of an input
//   [SECTION] Outcome digest
//   [SECTION] End of an input
//   [SECTION] Load, release, re-create
//   [SECTION] Frames, hooks and the settings page
//   [SECTION] Teardown
//   [SECTION] Events
#include "fuzz/host_session.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <type_traits>

#include "fuzz/engine_view.h"
#include "fuzz/overloaded.h"
#include "host/loader.h"

namespace fuzzing {

// ---------------------------------------------------------------- [SECTION] The plugin library
namespace {

void* openLibrary(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error("cannot open " + path + ": " + dlerror());
    return library;
}

template <typename T>
T symbolOf(void* library, const char* name) {
    auto symbol = reinterpret_cast<T>(dlsym(library, name));
    if (symbol == nullptr) throw std::runtime_error(std::string("the plugin does not export ") + name);
    return symbol;
}

}  // namespace

HostSession::HostSession(std::string pluginPath, bool verbose)
    : pluginPath_(std::move(pluginPath)),
      verbose_(verbose),
      checks_(host_, verbose),
      library_(openLibrary(pluginPath_)),
      object_(host_, symbolOf<GetPluginFunction>(library_, kGetPluginSymbol),
              symbolOf<DeleteMeFunction>(library_, kDeleteMeSymbol)) {
    // The checks the host's loader makes, once: the library stays mapped for
    // the whole process (see vandrel_fuzzer.cpp).
    const auto* descriptor = symbolOf<const PluginDescriptor*>(library_, kExportsSymbol);
    if (descriptor->apiBuild != kPluginApiBuild || descriptor->getPluginFn != dlsym(library_, kGetPluginSymbol) ||
        descriptor->deleteMeFn != dlsym(library_, kDeleteMeSymbol)) {
        throw std::runtime_error("the plugin's export record does not match its exports");
    }
}

HostSession::~HostSession() {
    if (loaded_) unload();
    settings_.reset();
    dlclose(library_);
}

const RunState* HostSession::run() const {
    return object_.exists() ? runOf(object_.plugin()) : nullptr;
}

// ---------------------------------------------------------------- [SECTION] Start of an input
void HostSession::play(const std::uint8_t* data, std::size_t size) {
    beginInput();
    EventReader events(data, size);
    while (!events.done()) apply(events.next());
    endInput();
}

void HostSession::beginInput() {
    // The plugin draws from rand() and never seeds it.
    std::srand(1);
    eventNumber_ = 0;
    objectNumber_ = 0;
    framesLeft_ = kFrameBudget;
    host::World& world = host_.world();
    host::World fresh;
    fresh.ball.header = world.ball.header;
    for (std::size_t i = 0; i < fresh.cars.size(); ++i) fresh.cars[i].header = world.cars[i].header;
    fresh.playerCar().location = host::kPlayerCarStart;
    fresh.generateShot = std::move(world.generateShot);
    // A player holding the throttle: every frame then shows whether a lock held.
    fresh.producedInput.Throttle = 1.0f;
    world = std::move(fresh);
    host_.clock().set(host::kClockStartMs);
    host_.consoleLog().clear();
    host_.canvas().texts.clear();
    host_.canvas().color = {};
    host_.canvas().position = {};

    checks_.beginInput();
    checks_.setContext("the initial load");
    load();
    afterEvent();
}

// ---------------------------------------------------------------- [SECTION] Outcome digest
namespace {

// FNV-1a, 64 bits.
class Digest {
public:
    void add(const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= static_cast<const unsigned char*>(data)[i];
            value_ *= 1099511628211ull;
        }
    }
    template <typename T>
    void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        add(&value, sizeof value);
    }
    void add(const std::string& text) {
        add(text.size());
        add(text.data(), text.size());
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 14695981039346656037ull;
};

}  // namespace

std::uint64_t HostSession::outcome() {
    Digest digest;
    for (const std::string& line : host_.consoleLog().lines()) digest.add(line);
    const host::World& world = host_.world();
    digest.add(world.ball.location);
    digest.add(world.ball.velocity);
    digest.add(world.ball.angularVelocity);
    digest.add(world.ball.radius);
    for (const host::Car& car : world.cars) {
        digest.add(car.location);
        digest.add(car.rotation);
        digest.add(car.velocity);
    }
    // Field by field: the input's bit-fields leave bits of no meaning.
    const ControllerInput& in = world.vehicleInput;
    for (float axis : {in.Throttle, in.Steer, in.Pitch, in.Yaw, in.Roll, in.DodgeForward, in.DodgeStrafe}) digest.add(axis);
    digest.add(static_cast<int>(in.Handbrake | in.Jump << 1 | in.ActivateBoost << 2 | in.HoldingBoost << 3 | in.Jumped << 4));
    digest.add(world.explosions);
    digest.add(world.totalGameBalls);
    digest.add(host_.clock().now());
    for (const auto& text : host_.canvas().texts) digest.add(text.text);
    digest.add(host_.hooks().count());
    digest.add(host_.drawables().count());
    digest.add(host_.executeQueue().count());
    return digest.value();
}

// ---------------------------------------------------------------- [SECTION] End of an input
void HostSession::endInput() {
    if (recordOutcomes_) lastOutcome_ = outcome();
    if (verbose_ && run() != nullptr) std::fprintf(stderr, "end of input: %s\n", checks_.counts(*run()).c_str());
    checks_.setContext("the final unload");
    if (loaded_) unload();
    settings_.reset();
    // The variables outlive an unload in the host; the next input starts
    // with none, as a new host would.
    for (const std::string& name : host_.console().cvarNames()) host_.console().removeCvar(name);
    host_.consoleLog().clear();
    host_.canvas().texts.clear();
}

// ---------------------------------------------------------------- [SECTION] Load, release, re-create
void HostSession::load() {
    loadHandle_ = openLibrary(pluginPath_);
    loaded_ = true;
    symbolOf<host::ClockSeamFunction>(loadHandle_, host::kClockSeamSymbol)(&host::Clock::read, &host_.clock());
    object_.create();
    checks_.objectCreated(++objectNumber_);
}

void HostSession::unload() {
    if (object_.exists()) release();
    // Whatever the plugin still has registered is code in its library: the
    // host drops it before the library goes.
    checks_.libraryUnloaded(host_.forgetPluginCallbacks());
    dlclose(loadHandle_);
    loadHandle_ = nullptr;
    loaded_ = false;
}

void HostSession::release() {
    object_.release();
    checks_.objectReleased();
}

void HostSession::recreate() {
    if (!loaded_) {
        load();
        return;
    }
    if (object_.exists()) release();
    object_.create();
    checks_.objectCreated(++objectNumber_);
}

// ---------------------------------------------------------------- [SECTION] Frames, hooks and the settings page
void HostSession::afterEvent() { checks_.afterEvent(run()); }

void HostSession::fireInputHooks(const ControllerInput& produced) {
    // A neutral input from the game would pass the lock check whatever the
    // plugin did; with the throttle held, only the plugin can zero it.
    ControllerInput input = produced;
    if (input.Throttle == 0.0f) input.Throttle = 1.0f;
    host::World& world = host_.world();
    world.producedInput = input;
    world.vehicleInput = input;
    world.inputOverridden = false;
    const auto watch = checks_.beforeInputHooks(run());
    host_.hooks().fire(kInputOverrideFunction);
    checks_.afterInputHooks(watch);
}

void HostSession::frame(double step, bool touch) {
    if (framesLeft_ == 0) return;
    --framesLeft_;
    ++framesPlayed_;
    host_.clock().advance(step);
    const auto watch = checks_.beforeInputHooks(run());
    // The frame runs the Execute queue after drawing: a start in it resets the
    // counters the HUD has just shown, so the HUD is checked on frames that
    // run no queued item.
    const bool queueRuns = host_.executeQueue().count() != 0;
    // The input hooks have run by now: the physics is where the car drives.
    const auto physics = [&] {
        checks_.afterInputHooks(watch);
        if (touch) host_.hooks().fire(kBallHitFunction);
    };
    // Passed by one reference, the callable fits in std::function's own
    // storage: no allocation on every frame of every input.
    host_.frame([&physics] { physics(); });
    if (!queueRuns) checks_.afterDraw(run());
    afterEvent();
}

void HostSession::settingsFrame(int control, float along, bool down) {
    // The host shows the page of a plugin object that exists.
    if (!object_.exists()) return;
    auto* page = object_.settingsWindow();
    if (page == nullptr) checks_.fail("the plugin object has no settings page");
    const auto watch = checks_.beforePageFrame();
    settings_.frame(host_, *page, objectNumber_, control, along, down);
    checks_.afterPageFrame(watch, control, down);
}

// ---------------------------------------------------------------- [SECTION] Teardown
void HostSession::teardown(const Teardown& event) {
    // The host runs the value change when the plugin makes its `atCall`-th
    // unhook or drawable removal, inside the teardown.
    int calls = 0;
    host_.journal().setSink(
        [&](const host::JournalRecord&) {
            if (calls++ != event.atCall) return;
            host::Cvar* cvar = host_.console().findCvar(drill::kConsoleVariables[event.variable].name);
            if (cvar != nullptr) host_.console().setCvar(*cvar, event.value);
        },
        {host::Call::GameUnhookEvent, host::Call::GameUnregisterDrawables});
    switch (event.how) {
        case Teardown::Exit: host_.console().execute("exitVandrel"); break;
        case Teardown::ReleaseObject:
            if (object_.exists()) release();
            break;
        default:
            if (loaded_) unload();
            break;
    }
    host_.journal().setSink({});
    // The teardown finished whatever ran inside it: nothing stays hooked.
    if (host_.hooks().count() != 0 || host_.drawables().count() != 0) {
        checks_.fail("hooks or drawables left after a teardown with a value change inside it");
    }
}

// ---------------------------------------------------------------- [SECTION] Events
void HostSession::apply(const Event& event) {
    ++eventNumber_;
    if (verbose_) std::fprintf(stderr, "event %d (%s)\n", eventNumber_, describe(event).c_str());
    checks_.setEvent(eventNumber_, event);

    host::World& world = host_.world();
    std::visit(Overloaded{
                   [&](const Frame& e) {
                       for (int i = 0; i < e.repeat; ++i) frame(e.stepMs, e.touch);
                   },
                   [&](const Touch&) { host_.hooks().fire(kBallHitFunction); },
                   [&](const Tick&) { host_.hooks().fire(kViewportTickFunction); },
                   [&](const Draw&) {
                       host_.drawables().draw();
                       checks_.afterDraw(run());
                   },
                   [&](const RunQueue&) { host_.executeQueue().run(); },
                   [&](const InputFire& e) { fireInputHooks(e.produced); },
                   [&](const SetClock& e) { host_.clock().set(e.ms); },
                   [&](const Presence& e) {
                       switch (e.what) {
                           case Presence::What::GameEvent: world.gameEventPresent = !world.gameEventPresent; break;
                           case Presence::What::Ball: world.ballPresent = !world.ballPresent; break;
                           case Presence::What::Controller: world.controllerPresent = !world.controllerPresent; break;
                           case Presence::What::CarCount: world.carCount = e.carCount; break;
                           case Presence::What::ResetBalls: world.resetBringsBall = !world.resetBringsBall; break;
                       }
                   },
                   [&](const BallLocation& e) { world.ball.location = e.value; },
                   [&](const BallVelocity& e) { world.ball.velocity = e.value; },
                   [&](const BallRadius& e) { world.ball.radius = e.value; },
                   [&](const CarLocation& e) { world.playerCar().location = e.value; },
                   [&](const Notifier& e) {
                       const std::string name = e.begin ? "beginVandrel" : "exitVandrel";
                       host_.console().execute(e.words.empty() ? name : name + " " + e.words);
                       // Words without a ';' make one command: one run started by
                       // a live object's "beginVandrel", none otherwise.
                       const int wanted = e.begin && checks_.objectLive() ? 1 : 0;
                       if (e.words.find(';') == std::string::npos && checks_.startLinesInEvent() != wanted) {
                           checks_.fail(std::to_string(checks_.startLinesInEvent()) + " runs started where " +
                                        std::to_string(wanted) + " should");
                       }
                   },
                   [&](const CvarSet& e) {
                       host_.console().execute(std::string(drill::kConsoleVariables[e.variable].name) + " " + e.value);
                   },
                   [&](const ConsoleLine& e) { host_.console().execute(e.text); },
                   [&](const Unload&) {
                       if (loaded_) unload();
                   },
                   [&](const Reload&) {
                       if (loaded_) unload();
                       load();
                   },
                   [&](const Release&) {
                       if (object_.exists()) release();
                   },
                   [&](const Recreate&) { recreate(); },
                   [&](const SettingsFrame& e) {
                       if (e.click) {
                           settingsFrame(e.control, e.along, false);
                           settingsFrame(e.control, e.along, true);
                           settingsFrame(e.control, e.along, false);
                       } else {
                           settingsFrame(e.control, e.along, e.down);
                       }
                   },
                   [&](const Teardown& e) { teardown(e); },
               },
               event);
    // A frame has checked after each of its repeats.
    if (!std::holds_alternative<Frame>(event)) afterEvent();
}

}  // namespace fuzzing
