#pragma once

// The drill's console variables, one row each, in the order the engine
// registers them. Everything about a variable is on its row: what the host
// registers, what a change of its value does in the engine, and the control
// the settings page shows for it. The engine (engine.cpp), the settings page
// (plugin/settings_page.cpp), the fuzzer and the tests all walk this table, so
// a new variable is a row here, its field in RunState and what that field does.
//
//   ConsoleVariable    one row: registration, mirror, page control
//   kConsoleVariables  the rows, in registration order
//   kPageOrder         the rows' indices in the order the page shows them
//   variableIndex      a row's index by its name, for code that means one

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "drill/run_state.h"

namespace drill {

// What a change of the variable's value does in the engine.
enum class Mirror : std::uint8_t {
    Switch,      // copies the value, on or off, into `flag`, silently
    Difficulty,  // runs VandrelEngine::onDifficultyChanged: a new factor, and a log line
};

// How the settings page shows the variable.
enum class PageControl : std::uint8_t {
    Checkbox,  // written only when the player clicks it
    Slider,    // whole numbers, written back on every frame the page is drawn
};

struct ConsoleVariable {
    const char* name;
    const char* defaultText;
    const char* description;
    // The rest of the host's registerCvar arguments, as the drill has always
    // passed them: searchable, no bounds, saved with the host's settings.
    bool searchable = true;
    bool hasMin = false;
    float min = 0.0f;
    bool hasMax = false;
    float max = 0.0f;
    bool saveToConfig = true;

    Mirror mirror;
    bool RunState::*flag = nullptr;  // Switch: the run's member the value lands in

    // The settings page: places count from 0, the first control below the
    // start button; every variable has its own.
    std::size_t pagePlace;
    PageControl control;
    const char* label;
    const char* tooltip = nullptr;  // shown while the control is hovered; none if null
    int sliderMin = 0;              // Slider: its range and display format
    int sliderMax = 0;
    const char* sliderFormat = nullptr;
};

inline constexpr ConsoleVariable kConsoleVariables[] = {
    {
        .name = "disableControls",
        .defaultText = "1",
        .description = "Set to 1 to disable car controls prior to the shot",
        .mirror = Mirror::Switch,
        .flag = &RunState::disableControls,
        .pagePlace = 1,
        .control = PageControl::Checkbox,
        .label = "Disable controls prior to shot",
        .tooltip = "Toggle on to disable controls prior to the shot, preventing you from guessing and forcing you to "
                   "react in a shorter period of time ",
    },
    {
        .name = "preShotMovement",
        .defaultText = "1",
        .description = "Set to 1 to turn on pre shot movement",
        .mirror = Mirror::Switch,
        .flag = &RunState::preShotMovement,
        .pagePlace = 0,
        .control = PageControl::Checkbox,
        .label = "Warp ball position before shot",
        .tooltip = "Toggle rapid movement of the ball prior to the shot",
    },
    {
        .name = "vandrel_difficulty",
        .defaultText = "400.0",
        .description = "Higher numbers make the drill harder by increasing the average speed of the shots",
        .mirror = Mirror::Difficulty,
        .pagePlace = 3,
        .control = PageControl::Slider,
        .label = "Difficulty",
        .sliderMin = 0,
        .sliderMax = 999,
        .sliderFormat = "%d",
    },
    {
        .name = "enable_random_spawns",
        .defaultText = "0",
        .description = "Set to 1 to enable multiple different spawn locations for the car",
        .mirror = Mirror::Switch,
        .flag = &RunState::randomSpawns,
        .pagePlace = 2,
        .control = PageControl::Checkbox,
        .label = "Enable multiple different spawn locations for the car to be randomly selected for each shot",
        .tooltip = "Toggle on to randomize the car spawn point on each shot",
    },
};

inline constexpr std::size_t kConsoleVariableCount = std::size(kConsoleVariables);

namespace table_checks {

// Each place on the page taken by exactly one row.
constexpr bool pagePlacesAreDistinct() {
    std::array<bool, kConsoleVariableCount> taken{};
    for (const ConsoleVariable& row : kConsoleVariables) {
        if (row.pagePlace >= kConsoleVariableCount || taken[row.pagePlace]) return false;
        taken[row.pagePlace] = true;
    }
    return true;
}

// A switch has a member to land in; a slider has a range to show.
constexpr bool rowsAreComplete() {
    for (const ConsoleVariable& row : kConsoleVariables) {
        if (row.mirror == Mirror::Switch && row.flag == nullptr) return false;
        if (row.control == PageControl::Slider && (row.sliderFormat == nullptr || row.sliderMin > row.sliderMax)) {
            return false;
        }
    }
    return true;
}

static_assert(pagePlacesAreDistinct(), "every console variable needs a place of its own on the settings page, from 0");
static_assert(rowsAreComplete(), "a switch needs its RunState flag, a slider its range and format");

}  // namespace table_checks

inline constexpr std::array<std::size_t, kConsoleVariableCount> kPageOrder = [] {
    std::array<std::size_t, kConsoleVariableCount> order{};
    for (std::size_t row = 0; row < kConsoleVariableCount; ++row) order[kConsoleVariables[row].pagePlace] = row;
    return order;
}();

// The row of the variable called `name`, worked out while compiling: a name
// that is no row does not compile.
consteval std::size_t variableIndex(std::string_view name) {
    for (std::size_t row = 0; row < kConsoleVariableCount; ++row) {
        if (name == kConsoleVariables[row].name) return row;
    }
    throw "no console variable of that name";
}

}  // namespace drill
