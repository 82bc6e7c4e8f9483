#include "host/loader.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace host {

namespace {

void* openLibrary(const std::string& path) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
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
    library_ = openLibrary(path);
    if (library_ == nullptr) throw LoadError("cannot open plugin library '" + path + "': " + openError());

    auto fail = [&](const std::string& message) {
        closeLibrary(library_);
        library_ = nullptr;
        throw LoadError("plugin '" + path + "' " + message);
    };

    descriptor_ = static_cast<const PluginDescriptor*>(findSymbol(library_, kExportsSymbol));
    auto getPlugin = reinterpret_cast<GetPluginFunction>(findSymbol(library_, kGetPluginSymbol));
    deleteMe_ = reinterpret_cast<DeleteMeFunction>(findSymbol(library_, kDeleteMeSymbol));
    if (descriptor_ == nullptr) fail("does not export '" + std::string(kExportsSymbol) + "'");
    if (getPlugin == nullptr) fail("does not export '" + std::string(kGetPluginSymbol) + "'");
    if (deleteMe_ == nullptr) fail("does not export '" + std::string(kDeleteMeSymbol) + "'");
    if (descriptor_->apiBuild != kPluginApiBuild) {
        fail("was built for host API build " + std::to_string(descriptor_->apiBuild) + "; this host is build " +
             std::to_string(kPluginApiBuild));
    }
    if (descriptor_->getPluginFn != getPlugin || descriptor_->deleteMeFn != deleteMe_) {
        fail("has an export record whose functions are not its exported getPlugin and deleteMe");
    }

    if (options.simulatedClock) {
        if (auto seam = reinterpret_cast<ClockSeamFunction>(findSymbol(library_, kClockSeamSymbol))) {
            seam(&Host::clockOf, &host_);
        }
    }

    PluginHandle* instance = getPlugin();
    if (instance == nullptr || !*instance) fail("returned no plugin object from getPlugin");
    share_ = *instance;
    share_->cvarManagerWrapper = host_.cvarManager();
    share_->gameWrapper = host_.game();
    host_.callPlugin("load", {}, [&] { share_->onLoad(); });
}

LoadedPlugin::~LoadedPlugin() { unload(); }

void LoadedPlugin::unload() {
    if (library_ == nullptr) return;
    host_.callPlugin("unload", {}, [&] { share_->onUnload(); });
    share_.reset();
    deleteMe_();
    // Whatever the plugin still has registered is code in its library: drop it
    // before the library goes.
    leftoverAtUnload_ = host_.forgetPluginCallbacks();
    closeLibrary(library_);
    library_ = nullptr;
}

TrovekMod::Plugin::PluginSettingsWindow* LoadedPlugin::settingsWindow() const {
    return dynamic_cast<TrovekMod::Plugin::PluginSettingsWindow*>(share_.get());
}

void* LoadedPlugin::symbol(const char* name) const { return library_ ? findSymbol(library_, name) : nullptr; }

}  // namespace host
