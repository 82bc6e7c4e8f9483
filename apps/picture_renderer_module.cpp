// Loading the picture renderer module from beside the running program, once, or saying why it would not load.
#include "apps/picture_renderer_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "host/library_file.h"

namespace {

// The dynamic linker's message, without the path it starts with, which the
// caller's message already names.
std::string linkerMessage(const std::string& path) {
    const char* error = dlerror();
    std::string_view message = error != nullptr ? error : "unknown error";
    if (message.starts_with(path + ": ")) message.remove_prefix(path.size() + 2);
    return std::string(message);
}

}  // namespace

std::string pictureRendererPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw std::runtime_error("cannot find the program's own folder (/proc/self/exe): " + error.message());
    return (self.parent_path() / host::ui::kPictureRendererFile).string();
}

const host::ui::PictureRenderer& openPictureRenderer() {
    static const host::ui::PictureRenderer* opened = nullptr;
    if (opened != nullptr) return *opened;

    const std::string path = pictureRendererPath();
    auto failure = [&](const std::string& why) {
        return std::runtime_error("cannot load the picture renderer '" + path + "': " + why);
    };
    if (std::string problem = host::checkLibraryFile(path); !problem.empty()) throw failure(problem);
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) throw failure(linkerMessage(path));
    const auto entry = reinterpret_cast<host::ui::PictureRendererEntry>(dlsym(module, host::ui::kPictureRendererEntry));
    if (entry == nullptr) {
        const std::string why = linkerMessage(path);
        dlclose(module);
        throw failure(why);
    }
    const host::ui::PictureRenderer* renderer = entry(host::ui::kPictureRendererVersion);
    if (renderer == nullptr) {
        dlclose(module);
        throw failure("it was built for another version of the program (renderer interface " +
                      std::to_string(host::ui::kPictureRendererVersion) + " not offered)");
    }
    opened = renderer;
    return *opened;
}
