#pragma once

// The keys of the play window, in one table: what drives the car and what
// works the host, each with the name SDL knows the key by and what it does.
// The window binds them from here, and vandrel-sim's --help and --list-keys
// (hence the README's keys table) print them from here; no SDL in this
// header, since vandrel-sim does not link SDL.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace play {

enum class KeyRole {
    // The car.
    Throttle,
    Reverse,
    SteerLeft,
    SteerRight,
    Jump,
    Boost,
    Handbrake,
    // The host.
    SettingsPage,
    Console,
    Pause,
    Reload,
    FaceShotAgain,
    StepBack,
    NewBuildShot,
    Quit,
};

struct KeyBinding {
    const char* key;  // as SDL_GetScancodeFromName takes it
    KeyRole role;
};

inline constexpr std::array kKeyBindings{
    KeyBinding{"W", KeyRole::Throttle},          KeyBinding{"Up", KeyRole::Throttle},
    KeyBinding{"S", KeyRole::Reverse},           KeyBinding{"Down", KeyRole::Reverse},
    KeyBinding{"A", KeyRole::SteerLeft},         KeyBinding{"Left", KeyRole::SteerLeft},
    KeyBinding{"D", KeyRole::SteerRight},        KeyBinding{"Right", KeyRole::SteerRight},
    KeyBinding{"Space", KeyRole::Jump},          KeyBinding{"Left Shift", KeyRole::Boost},
    KeyBinding{"Left Ctrl", KeyRole::Handbrake}, KeyBinding{"F2", KeyRole::SettingsPage},
    KeyBinding{"`", KeyRole::Console},           KeyBinding{"P", KeyRole::Pause},
    KeyBinding{"F5", KeyRole::Reload},           KeyBinding{"R", KeyRole::FaceShotAgain},
    KeyBinding{"Backspace", KeyRole::StepBack},  KeyBinding{"F6", KeyRole::NewBuildShot},
    KeyBinding{"Escape", KeyRole::Quit},
};

struct RoleText {
    KeyRole role;
    const char* does;
};

// In the order the help lists them.
inline constexpr std::array kRoleTexts{
    RoleText{KeyRole::Throttle, "drive forwards"},
    RoleText{KeyRole::Reverse, "brake, then reverse"},
    RoleText{KeyRole::SteerLeft, "steer left"},
    RoleText{KeyRole::SteerRight, "steer right"},
    RoleText{KeyRole::Jump, "jump (again in the air: the second jump)"},
    RoleText{KeyRole::Boost, "boost"},
    RoleText{KeyRole::Handbrake, "handbrake"},
    RoleText{KeyRole::SettingsPage, "show or hide the plugin's settings page (used with the mouse)"},
    RoleText{KeyRole::Console,
             "open or close the host console (Enter runs the line; \"plugin reload\" reloads; \"plugin rewind\", "
             "\"plugin back\" and \"plugin reload shot\" do what R, Backspace and F6 do)"},
    RoleText{KeyRole::Pause, "pause or go on (simulated time stops)"},
    RoleText{KeyRole::Reload, "unload the plugin and load its library again from disk"},
    RoleText{KeyRole::FaceShotAgain,
             "face the shot again: back to just before it was fired (again: the shot before), paused until a key"},
    RoleText{KeyRole::StepBack, "back three seconds (held: further), paused until a key"},
    RoleText{KeyRole::NewBuildShot,
             "load the library's new build and face the shot in progress again with it, from a fresh load"},
    RoleText{KeyRole::Quit, "close the console or the page if open; otherwise end the run"},
};

// What a gamepad does, for the same texts.
inline constexpr const char* kPadText =
    "A gamepad (any SDL knows, plugged in before or during the run): left stick steers (and pitches in the air), "
    "right trigger drives, left trigger brakes and reverses, A jumps, B boosts, X is the handbrake.";

// The keys of a role, as "W, Up".
inline std::string keysOf(KeyRole role) {
    std::string keys;
    for (const KeyBinding& binding : kKeyBindings) {
        if (binding.role != role) continue;
        if (!keys.empty()) keys += ", ";
        keys += binding.key;
    }
    return keys;
}

// The table as --help prints it: one role a line, keys first.
inline std::string keysHelp() {
    std::string text;
    for (const RoleText& row : kRoleTexts) {
        std::string keys = keysOf(row.role);
        keys.resize(std::max<std::size_t>(keys.size(), 20), ' ');
        text += "  " + keys + " " + row.does + "\n";
    }
    return text;
}

// The table in Markdown, as the README quotes it.
inline std::string keysMarkdown() {
    std::string text = "| Key | What it does |\n|---|---|\n";
    for (const RoleText& row : kRoleTexts) {
        std::string keys;
        for (const KeyBinding& binding : kKeyBindings) {
            if (binding.role != row.role) continue;
            if (!keys.empty()) keys += ", ";
            keys += std::string("`") + binding.key + "`";
        }
        if (keys == "```") keys = "`` ` ``";  // a backquote in code is fenced by two
        text += "| " + keys + " | " + row.does + " |\n";
    }
    text += "\n" + std::string(kPadText) + "\n";
    return text;
}

}  // namespace play
