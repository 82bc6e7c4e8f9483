// The drill's "now" where no host has installed a clock: the system clock's
// time since 1970 in milliseconds. Every other suite installs a simulated
// clock, so only this one would see the shipped default drift or change units.
#include <gtest/gtest.h>

#include <chrono>

#include "drill/clock.h"

namespace {

double systemClockMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double fixedClock(void* context) { return *static_cast<const double*>(context); }

TEST(DrillClock, ByDefaultAgreesWithTheSystemClockToWithinASecond) {
    drill::useClock(nullptr, nullptr);
    const double before = systemClockMs();
    const double now = drill::nowMs();
    const double after = systemClockMs();
    EXPECT_GE(now, before - 1000.0);
    EXPECT_LE(now, after + 1000.0);
}

TEST(DrillClock, NoClockGivenRestoresTheSystemClockAfterAnInstalledOne) {
    double simulated = 1234.0;
    drill::useClock(&fixedClock, &simulated);
    EXPECT_EQ(drill::nowMs(), 1234.0);

    drill::useClock(nullptr, nullptr);
    EXPECT_NEAR(drill::nowMs(), systemClockMs(), 1000.0);
}

}  // namespace
