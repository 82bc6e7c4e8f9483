// Loading the picture renderer module from beside the running program, once, or saying why it would not load.
#include "apps/picture_renderer_module.h"

#include <stdexcept>
#include <string>

#include "apps/program_module.h"

// Finds the renderer module in the program's own folder, asks its entry point for the interface
// version this program was built with, and keeps the renderer it returns for later calls.
std::string pictureRendererPath() { return besideProgram(host::ui::kPictureRendererFile); }

const host::ui::PictureRenderer& openPictureRenderer() {
    static const host::ui::PictureRenderer* opened = nullptr;
    if (opened != nullptr) return *opened;

    const std::string path = pictureRendererPath();
    const auto entry = reinterpret_cast<host::ui::PictureRendererEntry>(
        moduleEntry(path, host::ui::kPictureRendererEntry, "picture renderer"));
    // A null result means the module does not offer this version.
    const host::ui::PictureRenderer* renderer = entry(host::ui::kPictureRendererVersion);
    if (renderer == nullptr) {
        throw std::runtime_error("cannot load the picture renderer '" + path +
                                 "': it was built for another version of the program (renderer interface " +
                                 std::to_string(host::ui::kPictureRendererVersion) + " not offered)");
    }
    // Set only after success, so a call that threw leaves the next one to try again.
    opened = renderer;
    return *opened;
}
