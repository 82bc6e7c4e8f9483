#pragma once

// Opens the pictures module (host/ui/picture_renderer.h says why there is
// one) from the folder of the running program itself, never from the
// library search path: the module that belongs with a program is the one
// built beside it. Opened once, when the first picture is asked for, and
// kept until the program ends: the pictures taken are encoded by its code
// after the drill, and Mesa is not made to be unloaded.

#include <string>

#include "host/ui/picture_renderer.h"

// vandrel-renderer.so in the program's folder (as /proc/self/exe names it).
std::string pictureRendererPath();

// The renderer; throws std::runtime_error saying what failed: the file
// (missing, not a regular file, cut short), the dynamic linker's message
// (not a library, no entry point), or a module of another interface version.
const host::ui::PictureRenderer& openPictureRenderer();
