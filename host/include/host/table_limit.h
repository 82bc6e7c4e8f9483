#pragma once

// How many registrations each of the host's tables holds at once. A plugin
// registers a few variables, hooks and drawables as it loads and as a run
// starts (Vandrel: 4, 3 and 1); one that registers a new one every frame would
// otherwise grow the host's memory without end. Past its limit a table
// refuses further registrations, and the console says so once each time the
// table fills up.

#include <cstddef>
#include <string>

#include "host/console_log.h"

namespace host {

inline constexpr std::size_t kMostConsoleVariables = 1000;
inline constexpr std::size_t kMostHooks = 1000;
inline constexpr std::size_t kMostDrawables = 1000;

class TableLimit {
public:
    explicit constexpr TableLimit(std::size_t most) : most_(most) {}

    // Whether a table holding `held` takes one more. The first refusal since
    // the table last took one puts `refusal()` on the console.
    template <typename Refusal>
    bool takes(std::size_t held, ConsoleLog& log, const Refusal& refusal) {
        if (held < most_) {
            full_ = false;
            return true;
        }
        if (!full_) log.add(refusal());
        full_ = true;
        return false;
    }

private:
    std::size_t most_;
    bool full_ = false;
};

}  // namespace host
