#pragma once

// What whoever plays does in one frame, besides what the plugin does: the
// car's input as it was given (before the plugin's input hooks), the console
// lines typed, a reload of the plugin, and the settings page with its
// pointer. The keeper bot gives only the car's input; a person at the window
// gives all of it; a recorded run gives back what was recorded. The session
// applies them in one fixed order and the trace records each, so any run can
// be played again to the byte.

#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "trovekmod/value_types.h"

namespace sim {

// The settings page in a frame: shown or not, and the mouse over it, in the
// page screen's pixels (the play window's, host/ui/settings_screen.h).
struct PageActions {
    bool shown = false;
    Vector2F pointer{-FLT_MAX, -FLT_MAX};  // off the screen: nothing hovered
    bool down = false;                      // the primary button held
};

struct FrameActions {
    // The session was taken back to this frame from frame `*rewoundFrom`:
    // nothing is done, the trace marks where the run rejoined.
    std::optional<std::int64_t> rewoundFrom;
    ControllerInput drive{};
    std::vector<std::string> typed;  // run by the console in order, at the frame's start
    bool reload = false;             // unload the plugin and load its library again, at the frame's start
    PageActions page;                // drawn after the frame while shown
};

}  // namespace sim
