#pragma once

// Opens the play window module (play/play_window.h says why there is one)
// from the folder of the running program, as the picture renderer is opened,
// only when --play asks for a window: no other run maps SDL or X11.

#include <memory>
#include <string>

#include "play/play_window.h"

// vandrel-play.so in the program's folder (as /proc/self/exe names it).
std::string playWindowPath();

// The window, open; throws std::runtime_error saying what failed: the module
// (missing, not a library, another interface version) or the window itself
// (no display, no usable video device).
std::unique_ptr<play::PlayWindow> openPlayWindow(const play::PlayOptions& options);
