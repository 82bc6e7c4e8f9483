// The real plugin brought to the start of a chosen phase of the shot cycle, its frame handlers handed out.
#include "kit/frame_scene.h"

#include <stdexcept>

#include "kit/drill_run.h"

namespace testkit {

namespace {

constexpr double kPastCarReadyMs = 751.0;  // the car-ready wait is 750 ms
constexpr double kPastFireMs = 2001.0;     // the shot is fired at most 2000 ms after that

bool ballMoving(const host::World& world) {
    const Vector& v = world.ball.velocity;
    return world.ballPresent && (v.X != 0.0f || v.Y != 0.0f || v.Z != 0.0f);
}

}  // namespace

const char* phaseName(Phase phase) {
    switch (phase) {
        case Phase::Idle: return "idle";
        case Phase::CarReadyWait: return "car_ready_wait";
        case Phase::Aim: return "aim";
        case Phase::Flight: return "flight";
        case Phase::Hold: return "hold";
        default: break;  // no scene stops in the pause or the reset
    }
    return "?";
}

FrameScene::FrameScene(const std::string& pluginPath, Phase phase) {
    plugin_ = std::make_unique<host::LoadedPlugin>(host_, pluginPath);
    host_.console().execute("beginVandrel");
    if (phase == Phase::Idle) {
        runToCompletion();
        return;
    }
    tick();  // the reset: car placed, ball removed
    if (!inputLocked() || host_.world().ballPresent) throw std::runtime_error("the run did not reset the car");
    if (phase == Phase::CarReadyWait) return;

    host_.clock().advance(kPastCarReadyMs);
    tick();  // ball staged, shot planned
    if (!host_.world().ballPresent) throw std::runtime_error("the ball was not staged");
    if (phase == Phase::Aim) return;

    host_.clock().advance(kPastFireMs);
    tick();  // fired
    if (!ballMoving(host_.world())) throw std::runtime_error("the shot was not fired");
    if (phase == Phase::Flight) return;

    host_.hooks().fire(kBallHitFunction);
    tick();  // the touch seen: the hold begins
}

FrameScene::~FrameScene() = default;

// Nobody in goal: every shot flies in, the quickest way through 50 shots.
void FrameScene::runToCompletion() {
    ScriptedKeeper keeper(host_);
    keeper.playToCompletion();
    // A fifth of a second more: the pause, then the reset that ends the run.
    for (double ms = 0.0; ms < 200.0; ms += keeper.frameMs()) keeper.playFrame();
}

const std::function<void(std::string)>& FrameScene::tickHandler() const {
    auto* handler = host_.hooks().handler(kViewportTickFunction);
    if (!handler) throw std::runtime_error("no tick hook");
    return *handler;
}

const std::function<void(std::string)>& FrameScene::inputHandler() const {
    auto* handler = host_.hooks().handler(kInputOverrideFunction);
    if (!handler) throw std::runtime_error("no input hook");
    return *handler;
}

const std::function<void(CanvasWrapper)>& FrameScene::hudDrawable() const {
    auto* drawable = host_.drawables().at(0);
    if (!drawable) throw std::runtime_error("no drawable");
    return *drawable;
}

bool FrameScene::inputLocked() {
    host::World& world = host_.world();
    world.producedInput = ControllerInput{};
    world.producedInput.Throttle = 1.0f;
    world.vehicleInput = world.producedInput;
    world.inputOverridden = false;
    overrideInput();
    const bool locked = world.vehicleInput.Throttle == 0.0f;
    world.producedInput = ControllerInput{};
    world.vehicleInput = ControllerInput{};
    return locked;
}

}  // namespace testkit
