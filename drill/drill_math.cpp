// The drill's integer and floating-point helpers (drill_math.h).
#include "drill/drill_math.h"

#include <cmath>
#include <cstdlib>

#include "drill/goal_geometry.h"

namespace drill {

// Holds the numeric rules for staging and shot speed: guarded truncation, whole-number draws, and
// the speed formula with its difficulty factor. Range and NaN tests come before each narrowing
// cast, because converting a value that does not fit is undefined in C++.
std::int32_t truncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Widening to double is exact, so the limits are compared without the rounding a float 2147483647
// would suffer.
std::int32_t truncToInt(float value) { return truncToInt(static_cast<double>(value)); }

std::int32_t randomInt(std::int32_t lo, std::int32_t hi) {
    // The sum is taken in 64 bits so it cannot overflow; lo = -3, hi = -6 gives -9 / 2 = -4.
    if (hi < lo) return static_cast<std::int32_t>((std::int64_t{lo} + hi) / 2);
    // The span may exceed the 32-bit range for extreme bounds; the result
    // always lies in lo..hi, so it fits.
    const std::int64_t span = std::int64_t{hi} - lo + 1;
    // For -892..892 the span is 1785, so a rand() of 2000 leaves 215 and returns -677.
    return static_cast<std::int32_t>(lo + std::rand() % span);
}

namespace {
float distance(Vector a, Vector b) {
    const float dx = a.X - b.X;
    const float dy = a.Y - b.Y;
    const float dz = a.Z - b.Z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace

std::int32_t shotSpeed(Vector origin, Vector target, float referenceHeight, float difficultyFactor) {
    const Vector reference{0.0f, kGoalHomeY, referenceHeight};
    const float travel = distance(origin, target);
    const float fromReference = distance(reference, target);

    const double numerator = static_cast<double>(2000.0f * travel);
    // With travel 3600, factor 0.6 and fromReference 440 this is 1640 * 2.7 = 4428, and 7200000 /
    // 4428 truncates to 1626. At factor 0 the quotient is about 6060, so the cap applies.
    const double divisor = static_cast<double>(2000.0f * difficultyFactor + fromReference) * 2.7;
    // The negated comparison also catches NaN, which a plain divisor <= 0.0 would let by.
    if (!(divisor > 0.0) || !std::isfinite(divisor)) return kSpeedCap;
    const double quotient = numerator / divisor;
    if (!std::isfinite(quotient) || quotient >= 2147483648.0 || quotient <= -2147483649.0) return kSpeedCap;
    const std::int32_t speed = static_cast<std::int32_t>(quotient);
    return speed > kSpeedCap ? kSpeedCap : speed;
}

float difficultyFactorFor(float value) {
    const float remaining = 1000.0f - value;
    // A setting of 400 gives 0.6; higher settings shrink the factor, and with it shotSpeed's
    // divisor, so shots get faster.
    return static_cast<float>(static_cast<double>(remaining) / 1000.0);
}

bool isFinite(Vector v) { return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z); }

}  // namespace drill
