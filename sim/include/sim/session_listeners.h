#pragma once

// What a program hears from a drill session as it goes.

#include <functional>
#include <string>

#include "sim/shot_log.h"

namespace sim {

// What a program hears while the drill goes on. Both are called from inside
// the host's calls into the plugin, whose guard would take an exception for
// the plugin's fault: they must not throw.
struct SessionListeners {
    std::function<void(double clockMs, const std::string& line)> consoleLine;
    std::function<void(const ShotRecord& shot)> shotCounted;
};

}  // namespace sim
