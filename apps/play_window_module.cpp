// Loading the play window module from beside the running program and opening its window, or saying why not.
#include "apps/play_window_module.h"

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

std::string playWindowPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw std::runtime_error("cannot find the program's own folder (/proc/self/exe): " + error.message());
    return (self.parent_path() / play::kPlayWindowFile).string();
}

// The module stays mapped until the program ends: SDL and the X libraries
// it brings are not made to be unloaded, and the window is one per run.
std::unique_ptr<play::PlayWindow> openPlayWindow(const play::PlayOptions& options) {
    const std::string path = playWindowPath();
    auto failure = [&](const std::string& why) {
        return std::runtime_error("cannot load the play window '" + path + "': " + why);
    };
    if (std::string problem = host::checkLibraryFile(path); !problem.empty()) throw failure(problem);
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) throw failure(linkerMessage(path));
    const auto entry = reinterpret_cast<play::PlayWindowEntry>(dlsym(module, play::kPlayWindowEntry));
    if (entry == nullptr) throw failure(linkerMessage(path));
    std::string error;
    std::unique_ptr<play::PlayWindow> window(entry(play::kPlayWindowVersion, options, &error));
    if (!window) throw std::runtime_error("cannot open the play window: " + error);
    return window;
}
