#pragma once

// Every value of one run of the drill, in the order the drill has always
// declared them. The engine holds one and is its only writer in the plugin;
// everything else (the plugin's settings page aside, which goes through the
// console) reads it through VandrelEngine::run(). Tests that need a state no
// host could produce arrange it through testkit::arrangeRun.

#include <cstdint>
#include <memory>

#include "drill/shot_phase.h"
#include "drill/shot_zone.h"
#include "trovekmod/wrappers.h"

struct RunState {
    bool shotResolved = false;           // the current shot is counted, as a goal or a save
    std::int32_t attempts = 0;           // shots counted this run
    std::int32_t saves = 0;
    std::int32_t goalsConceded = 0;
    std::int32_t score = 0;
    ShotPhase phase = ShotPhase::Idle;   // Idle exactly when !running
    std::shared_ptr<GameWrapper> gameWrapper;
    std::int32_t shotSpeed = 0;          // of the planned shot, at most 1999
    Vector shotTarget{};                 // the planned shot's aim point, on the goal line
    Vector shotOrigin{};                 // where the ball stood when the shot was planned
    ShotZone currentZone = shotZones[0];
    Vector ballStagePosition{};
    Vector carSpawnLocation{};
    Rotator carSpawnRotation{};
    bool preShotMovement = true;         // mirrors "preShotMovement"
    bool randomSpawns = false;           // mirrors "enable_random_spawns"
    double carReadyAt = 0.0;             // ms, end of the wait after the car reset
    double fireAt = 0.0;                 // ms, when the shot is fired
    double resultHoldUntil = -1.0;       // ms, end of the hold after a touch
    bool running = false;
    double nextMoveAt = -1.0;            // ms, next pre-shot move, or end of the pause
    bool controlsLocked = false;         // the car's input is held neutral
    bool holdCarInGoal = false;          // the car is kept in the goal area
    bool disableControls = true;         // mirrors "disableControls"
    bool ballTouched = false;            // a car hit the ball since the last reset
    float difficultyFactor = 0.6f;       // (1000 - "vandrel_difficulty") / 1000
};
