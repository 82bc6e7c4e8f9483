#pragma once

// The drill's integer and floating-point helpers. Each keeps the plain
// result for every ordinary input and defines the result where the plain
// C++ expression would be undefined.

#include <cstdint>

#include "trovekmod/value_types.h"

namespace drill {

// Truncates toward zero; NaN gives 0 and values beyond the 32-bit range the
// nearest limit.
std::int32_t truncToInt(float value);
std::int32_t truncToInt(double value);

// lo + rand() % (hi - lo + 1): one draw of the C library's rand(). When
// hi < lo there is no whole number to draw: no draw is made and the middle of
// the two bounds, (lo + hi) / 2 truncated toward zero, is returned.
std::int32_t randomInt(std::int32_t lo, std::int32_t hi);

// Speed of a shot from `origin` to `target` with the reference point at
// `referenceHeight`, capped at 1999. A divisor that is not a positive finite
// number, or a quotient that is not finite or leaves the 32-bit range, gives
// the cap.
std::int32_t shotSpeed(Vector origin, Vector target, float referenceHeight, float difficultyFactor);

// (1000 - value) / 1000: the subtraction in single, the division in double
// precision, the quotient rounded to single.
float difficultyFactorFor(float value);

bool isFinite(Vector v);

inline constexpr std::int32_t kSpeedCap = 1999;

}  // namespace drill
