#pragma once

// Plain value records exchanged with the host. Their layouts are part of the
// binary contract, so each size is pinned.

#include <cstdint>

struct Vector {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    friend bool operator==(const Vector&, const Vector&) = default;
};
static_assert(sizeof(Vector) == 12);

struct Rotator {
    std::int32_t Pitch = 0;
    std::int32_t Yaw = 0;
    std::int32_t Roll = 0;
    friend bool operator==(const Rotator&, const Rotator&) = default;
};
static_assert(sizeof(Rotator) == 12);

struct Vector2F {
    float X = 0.0f;
    float Y = 0.0f;
    friend bool operator==(const Vector2F&, const Vector2F&) = default;
};
static_assert(sizeof(Vector2F) == 8);

struct LinearColor {
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 0.0f;
    friend bool operator==(const LinearColor&, const LinearColor&) = default;
};
static_assert(sizeof(LinearColor) == 16);

// One frame of vehicle input. Value-initialised it is the neutral input.
struct ControllerInput {
    float Throttle = 0.0f;
    float Steer = 0.0f;
    float Pitch = 0.0f;
    float Yaw = 0.0f;
    float Roll = 0.0f;
    float DodgeForward = 0.0f;
    float DodgeStrafe = 0.0f;
    std::uint32_t Handbrake : 1 = 0;
    std::uint32_t Jump : 1 = 0;
    std::uint32_t ActivateBoost : 1 = 0;
    std::uint32_t HoldingBoost : 1 = 0;
    std::uint32_t Jumped : 1 = 0;
};
static_assert(sizeof(ControllerInput) == 32);
