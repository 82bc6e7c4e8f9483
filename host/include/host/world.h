#pragma once

// The simulated game state the wrappers read and write: plain data that tests
// arrange directly and the simulator steps.

#include <array>
#include <functional>

#include "host/objects.h"

namespace host {

inline constexpr int kMaxCars = 8;
inline constexpr float kDefaultBallRadius = 91.25f;
// Where a new world has the player's car: in its own goal, on its wheels.
inline constexpr Vector kPlayerCarStart{0.0f, -5560.0f, 17.0f};

struct World {
    bool gameEventPresent = true;
    bool ballPresent = true;
    Ball ball;
    int carCount = 1;
    std::array<Car, kMaxCars> cars{};
    bool controllerPresent = true;

    ControllerInput producedInput{};  // what the game (or a bot) produced this frame
    ControllerInput vehicleInput{};   // what the car drives with, after the input hooks
    bool inputOverridden = false;     // an input hook replaced producedInput this frame

    int totalGameBalls = 1;
    bool resetBringsBall = true;  // false: ResetBalls leaves the field empty
    int explosions = 0;
    Vector ballSpawn{0.0f, 0.0f, kDefaultBallRadius};

    // Velocity that carries a ball from `start` towards `target` at `speed`.
    // The default is a straight line; the simulator installs a ballistic one.
    std::function<Vector(Vector start, Vector target, float speed)> generateShot;

    Car& playerCar() { return cars[0]; }
};

}  // namespace host
