// Opening a plugin library the way a host does, and unloading it only after dropping everything it registered.
#include "host/loader.h"

#include <cstdint>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>

#  include "host/library_file.h"
#endif

#include "host/console_text.h"

namespace host {

namespace {

// A path names a file: a bare "Vandrel.so" is the one in the current
// folder, never one found on the library search path.
std::string asPath(const std::string& path) {
#if defined(_WIN32)
    // Not std::filesystem: the MSVC-ABI build's runtime has none.
    char absolute[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, absolute, nullptr);
    return length == 0 || length >= MAX_PATH ? path : std::string(absolute, length);
#else
    return path.find('/') == std::string::npos ? "./" + path : path;
#endif
}

void* openLibrary(const std::string& path) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
#else
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

std::string openError() {
#if defined(_WIN32)
    return "Windows error " + std::to_string(GetLastError());
#else
    const char* error = dlerror();
    return error ? error : "unknown error";
#endif
}

void* findSymbol(void* library, const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

void closeLibrary(void* library) {
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

}  // namespace

LoadedPlugin::LoadedPlugin(Host& host, const std::string& path, LoadOptions options) : host_(host) {
    const std::string shown = escapeControls(options.shownAs.empty() ? path : options.shownAs);
    const std::string file = asPath(path);
#if !defined(_WIN32)
    if (std::string problem = checkLibraryFile(file); !problem.empty()) {
        throw LoadError("cannot open plugin library '" + shown + "': " + problem);
    }
#endif
    library_ = openLibrary(file);
    if (library_ == nullptr) {
        std::string why = openError();
        // The system's message names the file it opened: a private copy is
        // named as the library the person gave.
        if (!options.shownAs.empty()) {
            for (std::size_t at = why.find(file); at != std::string::npos; at = why.find(file, at + shown.size())) {
                why.replace(at, file.size(), shown);
            }
        }
        throw LoadError("cannot open plugin library '" + shown + "': " + why);
    }

    auto fail = [&](const std::string& message) {
        closeLibrary(library_);
        library_ = nullptr;
        throw LoadError("plugin '" + shown + "' " + message);
    };

    descriptor_ = static_cast<const PluginDescriptor*>(findSymbol(library_, kExportsSymbol));
    auto getPlugin = reinterpret_cast<GetPluginFunction>(findSymbol(library_, kGetPluginSymbol));
    auto deleteMe = reinterpret_cast<DeleteMeFunction>(findSymbol(library_, kDeleteMeSymbol));
    if (descriptor_ == nullptr) fail("does not export '" + std::string(kExportsSymbol) + "'");
    if (getPlugin == nullptr) fail("does not export '" + std::string(kGetPluginSymbol) + "'");
    if (deleteMe == nullptr) fail("does not export '" + std::string(kDeleteMeSymbol) + "'");
    if (descriptor_->apiBuild != kPluginApiBuild) {
        fail("was built for host API build " + std::to_string(descriptor_->apiBuild) + "; this host is build " +
             std::to_string(kPluginApiBuild));
    }
    if (descriptor_->getPluginFn != getPlugin || descriptor_->deleteMeFn != deleteMe) {
        fail("has an export record whose functions are not its exported getPlugin and deleteMe");
    }

    if (options.simulatedClock) {
        if (auto seam = reinterpret_cast<ClockSeamFunction>(findSymbol(library_, kClockSeamSymbol))) {
            seam(&Clock::read, &host_.clock());
        }
    }

    object_.emplace(host_, getPlugin, deleteMe);
    if (!object_->tryCreate()) fail("returned no plugin object from getPlugin");
}

LoadedPlugin::~LoadedPlugin() { unload(); }

void LoadedPlugin::unload() {
    if (library_ == nullptr) return;
    object_->release();
    // Whatever the plugin still has registered is code in its library: drop it
    // before the library goes.
    leftoverAtUnload_ = host_.forgetPluginCallbacks();
    closeLibrary(library_);
    library_ = nullptr;
}

TrovekMod::Plugin::TrovekModPlugin* LoadedPlugin::plugin() const { return object_ ? object_->plugin() : nullptr; }

TrovekMod::Plugin::PluginSettingsWindow* LoadedPlugin::settingsWindow() const {
    return object_ ? object_->settingsWindow() : nullptr;
}

void* LoadedPlugin::symbol(const char* name) const { return library_ ? findSymbol(library_, name) : nullptr; }

}  // namespace host
