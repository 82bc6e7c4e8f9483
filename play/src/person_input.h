#pragma once

// What the person's keys and gamepads give the car: the key table
// (play/keys.h) bound to SDL's scancodes, and every SDL game controller,
// opened as it is plugged in and closed as it goes (neither stops the run).
// A key or button pressed and let go between two frames still counts as
// held for the next frame, so no tap is lost to the frame rate.

#include <SDL.h>

#include <map>
#include <optional>
#include <set>

#include "play/keys.h"
#include "trovekmod/value_types.h"

namespace play {

class PersonInput {
public:
    PersonInput();
    ~PersonInput();
    PersonInput(const PersonInput&) = delete;
    PersonInput& operator=(const PersonInput&) = delete;

    // The role of a key, if the table has it.
    std::optional<KeyRole> roleOf(SDL_Scancode key) const;
    // A key of the car went down or up (a host key is the window's).
    void key(SDL_Scancode key, bool down);
    // Keys no longer drive (the console took the keyboard): all let go.
    void releaseKeys();
    // A controller came or went.
    void controllerAdded(int deviceIndex);
    void controllerRemoved(SDL_JoystickID instance);
    int controllers() const { return static_cast<int>(pads_.size()); }

    // The car's input now, from the keys and every pad; then the taps are spent.
    ControllerInput sample();

private:
    bool held(KeyRole role) const;

    std::map<SDL_Scancode, KeyRole> roles_;
    std::set<KeyRole> down_;
    std::set<KeyRole> tapped_;  // down at some time since the last sample
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace play
