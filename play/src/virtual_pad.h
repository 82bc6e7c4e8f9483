#pragma once

// A test seam: a gamepad played from a script, so that a test outside the
// process can plug one in, move it and pull it out by simulated frame. The
// script is the file VANDREL_PLAY_VIRTUAL_PAD names, one step a line:
//
//   FRAME attach                 a virtual pad with a game controller's layout
//   FRAME axis NAME VALUE        NAME as SDL names a controller axis (leftx, righttrigger, ...), -32768 to 32767
//   FRAME button NAME 0|1        NAME as SDL names a controller button (a, b, x, ...)
//   FRAME detach
//
// FRAME is the number of frames the window has given before the step (0:
// before the first). The pad is SDL's virtual joystick, so its events take
// SDL's joystick and game controller path into the window's pad handling
// like any pad's; nothing else of the window knows it is there.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace play {

class VirtualPad {
public:
    // Reads the script; throws std::runtime_error naming a line it cannot read.
    explicit VirtualPad(const std::string& scriptPath);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Plays the steps due by `frame`.
    void at(std::int64_t frame);

private:
    struct Step {
        std::int64_t frame = 0;
        enum class Kind { Attach, Axis, Button, Detach } kind = Kind::Attach;
        int index = 0;
        int value = 0;
    };
    void attach();
    void detach();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace play
