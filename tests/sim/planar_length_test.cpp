// The sum-of-squares comparisons that stand in for hypot: whenever they
// answer, hypot agrees, right up against the limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "sim/planar_length.h"

namespace {

using sim::surelyLonger;
using sim::surelyShorter;

TEST(PlanarLength, AnAnswerIsAlwaysHypots) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    // Lengths at and around each limit, down to a few ulps of it.
    const double nudges[] = {0.0, 1e-16, -1e-16, 1e-14, -1e-14, 5e-13, -5e-13, 1e-12, -1e-12, 2e-12, -2e-12, 1e-6, -1e-6, 0.5, -0.5};
    int answered = 0;
    for (const double limit : {1.0, 2300.0, 2300.0 * 6.5, 4000.0, 1e-150, 1e150}) {
        for (const double nudge : nudges) {
            for (int k = 0; k < 200; ++k) {
                const double a = angle(random), length = limit * (1.0 + nudge);
                const double x = length * std::cos(a), y = length * std::sin(a);
                const double exact = std::hypot(x, y);
                if (surelyShorter(x, y, limit)) {
                    ++answered;
                    EXPECT_LT(exact, limit) << x << ", " << y << " against " << limit;
                }
                if (surelyLonger(x, y, limit)) {
                    ++answered;
                    EXPECT_GT(exact, limit) << x << ", " << y << " against " << limit;
                }
            }
        }
    }
    EXPECT_GT(answered, 10000) << "far from the limit, they answer";
}

TEST(PlanarLength, WhatTheyCannotDecideIsLeftToHypot) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x, y, limit;
        bool shorter, longer;
    };
    const Case cases[] = {
        {0.0, 0.0, 1.0, true, false},
        {nan, 0.0, 1.0, false, false},
        {0.0, nan, 1.0, false, false},
        {inf, 0.0, 1.0, false, true},
        {1.0, 0.0, 1.0, false, false},             // on the limit
        {0.6, 0.8, 1.0, false, false},             // on it, by Pythagoras
        {1e200, 0.0, 1e100, false, true},          // its square overflows: longer, as hypot says
        {1e200, 1e200, 1e300, false, false},       // the limit's overflows too: undecided
        {1e-200, 0.0, 1.0, true, false},           // squares underflow to 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(surelyShorter(c.x, c.y, c.limit), c.shorter) << c.x << ", " << c.y << " against " << c.limit;
        EXPECT_EQ(surelyLonger(c.x, c.y, c.limit), c.longer) << c.x << ", " << c.y << " against " << c.limit;
    }
}

}  // namespace
