#pragma once

// The shot cycle's phases (VandrelEngine::phase). The values are the run's
// record: hosts, traces and tests read them as numbers, so they never change.

#include <cstdint>

enum class ShotPhase : std::int32_t {
    Idle = 0,          // no run in progress
    Pause = 1,         // between shots, until nextMoveAt
    Reset = 2,         // put the car back for the next shot, or end the run
    CarReadyWait = 3,  // car placed, no ball, until carReadyAt
    Aim = 4,           // ball staged and shot planned, until fireAt
    Flight = 5,        // shot fired, waiting for a touch or a goal
    Hold = 6,          // touched, waiting out resultHoldUntil for a late goal
};
