#pragma once

// The simulated clock at a fixed frame rate. The drill reads whole
// milliseconds, as the system clock gives them, so frame n is shown the
// floor of its exact time: start + floor(n * 1000 / hz). The error never
// builds up (it is below 1 ms at every frame) and the clock moves only
// between frames; physics steps by the exact 1 / hz seconds.

#include <cstdint>

namespace sim {

class FrameClock {
public:
    FrameClock(double startMs, int hz) : startMs_(startMs), hz_(hz) {}

    double at(std::int64_t frame) const { return startMs_ + static_cast<double>(frame * 1000 / hz_); }
    // The first frame whose clock reads at least `t` (ms, not before the
    // start): the frame that shows `t`, when one does, since up to 1000
    // frames a second each shows a millisecond of its own.
    std::int64_t frameShowing(double t) const {
        const auto whole = static_cast<std::int64_t>(t - startMs_);
        return (whole * hz_ + 999) / 1000;
    }
    double frameSeconds() const { return 1.0 / hz_; }
    double secondsAt(std::int64_t frame) const { return static_cast<double>(frame) / hz_; }
    double startMs() const { return startMs_; }
    int hz() const { return hz_; }

private:
    double startMs_;
    int hz_;
};

}  // namespace sim
