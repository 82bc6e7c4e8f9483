// Construction, settings and the start and end of a run.
#include "engine.h"

#include <fmt/format.h>

#include "drill_math.h"
#include "log_line.h"

VandrelEngine::VandrelEngine(std::shared_ptr<CVarManagerWrapper> cvarManager, std::shared_ptr<GameWrapper> game) {
    run_.gameWrapper = std::move(game);
    registerCvars(std::move(cvarManager));
}

VandrelEngine::~VandrelEngine() {
    if (hooksInstalled_) removeHooks();
}

void VandrelEngine::registerCvars(std::shared_ptr<CVarManagerWrapper> cvarManager) {
    // The host keeps these callbacks as long as the variables exist, which is
    // longer than this engine when the plugin is created again in a loaded
    // library: each checks that its engine is still there.
    const LifeToken::Watch watch = life_.watch();

    CVarWrapper controls = cvarManager->registerCvar(
        "disableControls", "1", "Set to 1 to disable car controls prior to the shot", true, false, 0, false, 0, true);
    controls.addOnValueChanged([this, watch](std::string, CVarWrapper cvar) {
        if (alive(watch)) run_.disableControls = cvar.getBoolValue();
    });

    CVarWrapper movement = cvarManager->registerCvar(
        "preShotMovement", "1", "Set to 1 to turn on pre shot movement", true, false, 0, false, 0, true);
    movement.addOnValueChanged([this, watch](std::string, CVarWrapper cvar) {
        if (alive(watch)) run_.preShotMovement = cvar.getBoolValue();
    });

    CVarWrapper difficulty = cvarManager->registerCvar(
        "vandrel_difficulty", "400.0",
        "Higher numbers make the drill harder by increasing the average speed of the shots", true, false, 0, false,
        0, true);
    difficulty.addOnValueChanged([this, watch](std::string oldValue, CVarWrapper cvar) {
        if (alive(watch)) onDifficultyChanged(std::move(oldValue), cvar);
    });

    CVarWrapper spawns = cvarManager->registerCvar(
        "enable_random_spawns", "0", "Set to 1 to enable multiple different spawn locations for the car", true, false,
        0, false, 0, true);
    spawns.addOnValueChanged([this, watch](std::string, CVarWrapper cvar) {
        if (alive(watch)) run_.randomSpawns = cvar.getBoolValue();
    });
}

void VandrelEngine::onDifficultyChanged(std::string, CVarWrapper cvar) {
    run_.difficultyFactor = drill::difficultyFactorFor(cvar.getFloatValue());
    logLine("Difficulty: " + fmt::format("{:f}", static_cast<double>(run_.difficultyFactor)));
}

void VandrelEngine::startDrill() {
    logLine("******Starting vandrel*******");
    run_.phase = ShotPhase::Reset;
    run_.running = true;
    run_.attempts = 0;
    run_.saves = 0;
    run_.goalsConceded = 0;
    run_.score = 0;
    // A second start must not stack a second set of handlers on the first:
    // two tick handlers would run the shot cycle twice a frame.
    if (hooksInstalled_) removeHooks();
    installHooks();
}

void VandrelEngine::endDrill() {
    if (run_.running) {
        run_.running = false;
        run_.phase = ShotPhase::Idle;
    }
    removeHooks();
}

void VandrelEngine::installHooks() {
    run_.gameWrapper->HookEvent(kViewportTickFunction, [this](std::string) { onTick(); });
    run_.gameWrapper->HookEvent(kBallHitFunction, [this](std::string) { onBallHit(); });
    run_.gameWrapper->HookEvent(kInputOverrideFunction,
                                [this](std::string eventName) { lockInput(std::move(eventName)); });
    run_.gameWrapper->RegisterDrawable([this](CanvasWrapper canvas) { drawHud(canvas); });
    hooksInstalled_ = true;
}

void VandrelEngine::removeHooks() {
    run_.gameWrapper->UnhookEvent(kInputOverrideFunction);
    run_.gameWrapper->UnhookEvent(kViewportTickFunction);
    run_.gameWrapper->UnhookEvent(kBallHitFunction);
    run_.gameWrapper->UnregisterDrawables();
    hooksInstalled_ = false;
}
