// Construction, settings and the start and end of a run.
#include "drill/engine.h"

#include <fmt/format.h>

#include "drill/console_lines.h"
#include "drill/console_variables.h"
#include "drill/drill_math.h"
#include "drill/log_line.h"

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

    for (const drill::ConsoleVariable& row : drill::kConsoleVariables) {
        CVarWrapper cvar = cvarManager->registerCvar(row.name, row.defaultText, row.description, row.searchable,
                                                     row.hasMin, row.min, row.hasMax, row.max, row.saveToConfig);
        switch (row.mirror) {
            case drill::Mirror::Switch:
                cvar.addOnValueChanged([this, watch, flag = row.flag](std::string, CVarWrapper changed) {
                    if (alive(watch)) run_.*flag = changed.getBoolValue();
                });
                break;
            case drill::Mirror::Difficulty:
                cvar.addOnValueChanged([this, watch](std::string oldValue, CVarWrapper changed) {
                    if (alive(watch)) onDifficultyChanged(std::move(oldValue), changed);
                });
                break;
        }
    }
}

void VandrelEngine::onDifficultyChanged(std::string, CVarWrapper cvar) {
    run_.difficultyFactor = drill::difficultyFactorFor(cvar.getFloatValue());
    logLine(drill::kDifficultyLinePrefix + fmt::format("{:f}", static_cast<double>(run_.difficultyFactor)));
}

void VandrelEngine::startDrill() {
    logLine(drill::kStartLine);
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
