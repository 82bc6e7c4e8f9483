// Opening a module from beside the running program and finding its entry point, or saying why not.
#include "apps/program_module.h"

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

std::string besideProgram(const char* file) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw std::runtime_error("cannot find the program's own folder (/proc/self/exe): " + error.message());
    return (self.parent_path() / file).string();
}

void* moduleEntry(const std::string& path, const char* entry, const char* what) {
    auto failure = [&](const std::string& why) {
        return std::runtime_error(std::string("cannot load the ") + what + " '" + path + "': " + why);
    };
    if (std::string problem = host::checkLibraryFile(path); !problem.empty()) throw failure(problem);
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) throw failure(linkerMessage(path));
    void* found = dlsym(module, entry);
    if (found == nullptr) {
        const std::string why = linkerMessage(path);
        dlclose(module);
        throw failure(why);
    }
    return found;
}
