#pragma once

// The drill: one object that holds every value of a run and is driven, frame
// by frame, by the host callbacks it installs.
//
// Where each operation lives:
//   engine.cpp         construction, console variables, start and end of a run
//   shot_cycle.cpp     onTick: the shot cycle's phases (shot_phase.h), planning
//   car_control.cpp    the car's reset, spawn, goal-area clamp, input lock
//   ball_staging.cpp   the ball staged up the field, the goal test
//   shot_planning.cpp  aim points in a zone (shot_zone.h), a save's points
//   hud.cpp            the score overlay

#include <cstdint>
#include <memory>
#include <string>

#include "drill/life_token.h"
#include "drill/run_state.h"
#include "drill/shot_phase.h"
#include "drill/shot_zone.h"
#include "trovekmod/game_functions.h"
#include "trovekmod/wrappers.h"

// A test seam, never defined in the shipped build: the suites build a plugin
// library whose drill is shorter, so that a test at the play window sees a
// drill complete in seconds (tests/CMakeLists.txt).
#ifndef VANDREL_SHOTS_PER_RUN
inline constexpr int kShotsPerRun = 50;
#else
inline constexpr int kShotsPerRun = VANDREL_SHOTS_PER_RUN;
#endif

namespace testkit {
struct RunArrangement;
}

class VandrelEngine {
public:
    VandrelEngine(std::shared_ptr<CVarManagerWrapper> cvarManager, std::shared_ptr<GameWrapper> game);
    // Removes any hooks and drawable still installed: a host that drops the
    // plugin without unloading it must not be left calling into a freed engine.
    ~VandrelEngine();
    VandrelEngine(const VandrelEngine&) = delete;
    VandrelEngine& operator=(const VandrelEngine&) = delete;

    void startDrill();
    void endDrill();
    void registerCvars(std::shared_ptr<CVarManagerWrapper> cvarManager);

    void onTick();
    void onBallHit();
    void resetCar();
    void lockInput(std::string eventName);
    void stageBall(BallWrapper ball);
    void checkGoal(BallWrapper ball);
    // The goal test on a ball whose location and radius the caller has just
    // read, so they are not read twice in one tick.
    void checkGoal(BallWrapper& ball, const Vector& location, float radius);
    void drawHud(CanvasWrapper canvas);

    void onDifficultyChanged(std::string oldValue, CVarWrapper cvar);

    // The run, read-only: tests, benchmarks and the fuzzer observe a run here.
    const RunState& run() const { return run_; }


private:
    void installHooks();
    void removeHooks();
    void placeCar(CarWrapper& car);
    void clampCarToGoalArea(CarWrapper& car);
    void finishCarReadyWait(ServerWrapper& server, CarWrapper& car);
    void planShot(ServerWrapper& server, CarWrapper& car);
    void fireShot(ServerWrapper& server, BallWrapper& ball);

    // First, so that the engine's storage begins with the run's values in
    // their declared order.
    RunState run_;
    bool hooksInstalled_ = false;
    // Watched by the value-changed callbacks, which the host keeps for as long
    // as the variables exist: past this engine's life.
    LifeToken life_;

    // The one door through which tests put a run into a state that driving
    // the host cannot reach (tests/kit/run_arrangement.h).
    friend struct testkit::RunArrangement;
};
