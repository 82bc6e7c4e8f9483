#pragma once

// Which way a car faces: the cosine and sine of its yaw, as physics, the
// keeper bot and its plan all read it.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "trovekmod/value_types.h"

namespace sim {

struct Facing {
    double yaw = 0.0;  // radians
    double cos = 1.0;
    double sin = 0.0;
};

inline double yawRadians(const Rotator& rotation) { return rotation.Yaw * (2.0 * std::numbers::pi / 65536.0); }

// The library's sine and cosine were a tenth of a run, asked several times a
// frame of the one car, which mostly is not turning: the last answer is kept
// (per thread, so parallel simulations share nothing). The yaw is a whole
// number, so the same yaw gives the same bits either way.
inline const Facing& facingOf(const Rotator& rotation) {
    thread_local std::int32_t lastYaw = 0;
    thread_local Facing last{};
    if (rotation.Yaw != lastYaw) {
        lastYaw = rotation.Yaw;
        const double yaw = yawRadians(rotation);
        last = {yaw, std::cos(yaw), std::sin(yaw)};
    }
    return last;
}

}  // namespace sim
