// Loading the play window module from beside the running program and opening its window, or saying why not.
#include "apps/play_window_module.h"

#include <stdexcept>

#include "apps/program_module.h"

std::string playWindowPath() { return besideProgram(play::kPlayWindowFile); }

// The module stays mapped until the program ends: SDL and the X libraries
// it brings are not made to be unloaded, and the window is one per run.
std::unique_ptr<play::PlayWindow> openPlayWindow(const play::PlayOptions& options) {
    const auto entry =
        reinterpret_cast<play::PlayWindowEntry>(moduleEntry(playWindowPath(), play::kPlayWindowEntry, "play window"));
    std::string error;
    std::unique_ptr<play::PlayWindow> window(entry(play::kPlayWindowVersion, options, &error));
    if (!window) throw std::runtime_error("cannot open the play window: " + error);
    return window;
}
