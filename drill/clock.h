#pragma once

// "Now" for the drill: milliseconds since 1970 as the system clock gives
// them, unless a host has installed a clock of its own (a simulator's).

namespace drill {

using ClockFunction = double (*)(void* context);

double nowMs();
// nullptr restores the system clock.
void useClock(ClockFunction clock, void* context);

}  // namespace drill
