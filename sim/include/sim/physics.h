#pragma once

// Freeplay physics for the ball and the player's car, stepped once per frame
// in a few fixed substeps.
//
// The model is deliberately small:
// - The ball is a sphere under gravity (exact free flight, so a shot passes
//   through its aim point), bouncing off the floor, ceiling, walls and the
//   inside of the goals. A goal mouth is an opening in the end wall: the ball
//   goes in when the point of it that reaches the wall's plane first is inside
//   the opening, and meets the wall otherwise; the posts and the crossbar are
//   not bodies of their own. A goal's floor falls away into its net: a ball
//   rolling there with its centre past the goal line rolls on to the back. A
//   ball whose velocity is exactly zero stays where it is, as a reset ball
//   waits for its kickoff, until something gives it a velocity.
// - The car is a box that keeps the yaw it was given: on the ground the
//   throttle pushes it along its facing and the steer sideways (in the air
//   with less force, standing in for boost); Jump jumps, and a second press
//   in the air jumps again. It does not turn or tilt.
// - A car touching the ball bounces it off the box, with a push away from
//   the car; each new contact is reported as a touch.

#include <cstdint>

#include "host/world.h"

namespace sim {

inline constexpr float kCarHalfLength = 59.0f;
inline constexpr float kCarHalfWidth = 42.0f;
inline constexpr float kCarHeight = 36.0f;       // box from the car's Z up to Z + this
inline constexpr float kCarAccel = 2000.0f;      // uu/s² at full throttle or steer
inline constexpr float kCarAirAccel = 1200.0f;   // uu/s² in the air
inline constexpr float kCarMaxSpeed = 2300.0f;
inline constexpr float kCarCoastDecel = 800.0f;  // with no throttle or steer
inline constexpr float kJumpSpeed = 600.0f;      // upward speed a jump gives
inline constexpr float kSecondJumpWindow = 1.5f; // seconds after the first jump

struct StepReport {
    int touches = 0;         // new contacts of the player's car with the ball
    bool ballEntered = false;  // the ball became wholly past the defended goal line
};

class Physics {
public:
    explicit Physics(double frameSeconds);

    // Moves the world on by one frame with the car driving on
    // world.vehicleInput.
    StepReport step(host::World& world);

    bool carOnGround(const host::World& world) const;
    int jumpsUsed() const { return jumpsUsed_; }

private:
    void stepCar(host::Car& car, const ControllerInput& input, double dt);
    bool stepBall(host::Ball& ball, double dt);  // true: moved
    bool resolveContact(host::Ball& ball, const host::Car& car);

    double frameSeconds_;
    int substeps_;
    bool jumpHeld_ = false;
    int jumpsUsed_ = 0;
    double airSeconds_ = 0.0;
    bool touching_ = false;
    bool ballWasIn_ = false;
};

}  // namespace sim
