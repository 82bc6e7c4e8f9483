// The drill's arithmetic: speeds, conversions and draws, to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

#include "drill/drill_math.h"

namespace {

struct SpeedCase {
    const char* name;
    Vector origin;
    Vector target;
    float carHeight;
    float factor;
    std::int32_t expected;
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class ShotSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(ShotSpeed, MatchesTheWorkedExamples) {
    const auto& c = GetParam();
    EXPECT_EQ(drill::shotSpeed(c.origin, c.target, c.carHeight, c.factor), c.expected);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Examples, ShotSpeed,
    ::testing::Values(
        SpeedCase{"straight_default", {0, -1900, 100}, {0, -5120, 100}, 100, 0.6f, 1454},
        SpeedCase{"corner_default", {0, -1900, 100}, {600, -5120, 500}, 0, 0.6f, 1165},
        SpeedCase{"difficulty_999_capped", {0, -1900, 100}, {0, -5120, 100}, 100, 0.001f, 1999},
        SpeedCase{"difficulty_0", {0, -1900, 100}, {0, -5120, 100}, 100, 1.0f, 977},
        // The divisor's sign and finiteness decide; each of these would be a
        // division by zero, a negative speed or an undefined conversion.
        SpeedCase{"divisor_zero", {0, -1900, 100}, {0, -5120, 100}, 100, -0.22f, 1999},
        SpeedCase{"divisor_negative", {0, -1900, 100}, {0, -5120, 100}, 100, -100.0f, 1999},
        SpeedCase{"factor_nan", {0, -1900, 100}, {0, -5120, 100}, 100, kNaN, 1999},
        SpeedCase{"factor_inf", {0, -1900, 100}, {0, -5120, 100}, 100, kInf, 1999},
        SpeedCase{"car_height_nan", {0, -1900, 100}, {0, -5120, 100}, kNaN, 0.6f, 1999},
        SpeedCase{"travel_overflows", {3e38f, -1900, 100}, {-3e38f, -5120, 100}, 100, 0.6f, 1999},
        // Tiny positive divisor: the quotient leaves the 32-bit range.
        SpeedCase{"quotient_beyond_int", {0, 1e30f, 0}, {0, -5120, 100}, 100, -0.2199999f, 1999},
        SpeedCase{"no_travel", {0, -5120, 100}, {0, -5120, 100}, 100, 0.6f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DifficultyFactor, KeepsSinglePrecisionSubtractionAndDoubleDivision) {
    EXPECT_EQ(drill::difficultyFactorFor(400.0f), 0.6f);
    EXPECT_EQ(drill::difficultyFactorFor(0.0f), 1.0f);
    EXPECT_EQ(drill::difficultyFactorFor(1000.0f), 0.0f);
    EXPECT_EQ(drill::difficultyFactorFor(1500.0f), -0.5f);
    // 1000 - 250.5 is exact in float; the double quotient rounds to float.
    EXPECT_EQ(drill::difficultyFactorFor(250.5f), static_cast<float>(749.5 / 1000.0));
}

TEST(TruncToInt, TruncatesTowardZeroAndSaturates) {
    struct Case { double in; std::int32_t out; };
    const Case cases[] = {
        {-197.58496, -197}, {197.9, 197}, {0.0, 0}, {-0.9, 0},
        {2147483647.0, INT32_MAX}, {1e300, INT32_MAX}, {-1e300, INT32_MIN},
        {-2147483648.0, INT32_MIN}, {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), INT32_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(drill::truncToInt(c.in), c.out) << c.in;
    EXPECT_EQ(drill::truncToInt(-297.58496f + 100.0f), -197);
}

TEST(RandomInt, DrawsOnceFromTheSharedSequence) {
    std::srand(7);
    const int a = std::rand(), b = std::rand();
    std::srand(7);
    EXPECT_EQ(drill::randomInt(-892, 892), -892 + a % 1785);
    EXPECT_EQ(drill::randomInt(421, 542), 421 + b % 122);
}

TEST(RandomInt, EmptyRangeGivesTheMiddleWithoutDrawing) {
    std::srand(11);
    const int first = std::rand();
    std::srand(11);
    EXPECT_EQ(drill::randomInt(521, 442), 481);
    EXPECT_EQ(drill::randomInt(-100, -301), -200);
    EXPECT_EQ(drill::randomInt(INT32_MAX, INT32_MIN), 0);
    // No draw was spent on the empty ranges.
    EXPECT_EQ(std::rand(), first);
}

// hi - lo + 1 does not fit 32 bits here; the draw must still land in range.
TEST(RandomInt, WidestRangeStaysInBounds) {
    std::srand(3);
    const int first = std::rand();
    std::srand(3);
    EXPECT_EQ(drill::randomInt(INT32_MIN, INT32_MAX), std::int64_t{INT32_MIN} + first);
}

}  // namespace
