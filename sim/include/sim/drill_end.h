#pragma once

// How one drill of a session ended, and the words for it that every output
// (summary.json, the report, the shot map, the replay page, --compare) uses.

#include <string_view>

namespace sim {

// A drill runs from the drill's start line in the console until one of these.
enum class DrillEnd {
    Completed,     // the HUD showed "Drill Completed"
    Exited,        // "exitVandrel" ran
    Restarted,     // the next drill started before this one ended
    Unloaded,      // the plugin was unloaded (a reload, a new build)
    SessionEnded,  // the session ended with the drill under way
};

constexpr std::string_view drillEndWord(DrillEnd end) {
    switch (end) {
        case DrillEnd::Completed: return "completed";
        case DrillEnd::Exited: return "exited";
        case DrillEnd::Restarted: return "restarted";
        case DrillEnd::Unloaded: return "unloaded";
        case DrillEnd::SessionEnded: return "session ended";
    }
    return "session ended";
}

}  // namespace sim
