#pragma once

// What the keeper bot sees at the start of a frame: the ball, the player's
// car and whether a shot is open. The bot decides from it and the planner
// weighs a shot's flight from it, so it sits below both.

#include "trovekmod/value_types.h"

namespace sim {

struct BotView {
    double seconds = 0.0;  // simulated time
    bool ballPresent = false;
    Vector ballLocation{};
    Vector ballVelocity{};
    float ballRadius = 0.0f;
    Vector carLocation{};
    Vector carVelocity{};
    Rotator carRotation{};
    bool carOnGround = true;
    int jumpsUsed = 0;
    // A shot has been fired that the drill has not counted and no car has
    // touched: what the HUD and the ball show a player.
    bool shotOpen = false;
};

}  // namespace sim
