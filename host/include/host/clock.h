#pragma once

// The host's simulated clock: milliseconds since 1970, moved only between
// frames by whoever drives the host, so that a run reads the same times on
// any machine and at any speed.

namespace host {

// 2026-01-01T00:00:00Z in milliseconds: where simulated time starts.
inline constexpr double kClockStartMs = 1767225600000.0;

class Clock {
public:
    double now() const { return nowMs_; }
    void set(double ms) { nowMs_ = ms; }
    void advance(double ms) { nowMs_ += ms; }

    // The clock as a plugin's clock seam reads it: a plain function and an
    // untyped context, which is the Clock.
    static double read(void* clock) { return static_cast<const Clock*>(clock)->nowMs_; }

private:
    double nowMs_ = kClockStartMs;
};

}  // namespace host
