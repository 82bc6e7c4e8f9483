// The drill's "now": the clock a host installed, or else the system clock in whole milliseconds.
#include "drill/clock.h"

#include <chrono>
#include <cstdint>
#include <ratio>

namespace drill {

namespace {
ClockFunction installedClock = nullptr;
void* installedContext = nullptr;

double systemNowMs() {
    // The clock's count of 100-nanosecond units, divided down with integer
    // division: whole milliseconds.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const auto ticks = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return static_cast<double>(ticks.count() / 10000);
}
}  // namespace

double nowMs() { return installedClock ? installedClock(installedContext) : systemNowMs(); }

void useClock(ClockFunction clock, void* context) {
    installedClock = clock;
    installedContext = clock ? context : nullptr;
}

}  // namespace drill
