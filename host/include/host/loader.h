#pragma once

// Opens a plugin library the way a host does: reads its exported record,
// checks it, creates the plugin object, hands it the two host handles and
// calls onLoad (the PluginObject's create). Destruction (or unload())
// reverses it, and drops whatever the plugin left registered before the
// library is closed.

#include <optional>
#include <stdexcept>
#include <string>

#include "host/host.h"
#include "host/plugin_object.h"
#include "trovekmod/plugin.h"

namespace host {

class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LoadOptions {
    // Makes the plugin read the host's simulated clock instead of the system
    // clock, when the plugin offers the clock seam.
    bool simulatedClock = true;
    // The name messages give the library; empty: the path opened. A host
    // that opens a private copy names the file the person gave.
    std::string shownAs;
};

class LoadedPlugin {
public:
    LoadedPlugin(Host& host, const std::string& path, LoadOptions options = {});
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    void unload();
    bool loaded() const { return library_ != nullptr; }

    const PluginDescriptor& descriptor() const { return *descriptor_; }
    TrovekMod::Plugin::TrovekModPlugin* plugin() const;
    TrovekMod::Plugin::PluginSettingsWindow* settingsWindow() const;
    void* symbol(const char* name) const;
    // How many hooks and drawables the plugin left registered at its unload.
    int leftoverAtUnload() const { return leftoverAtUnload_; }

private:
    Host& host_;
    void* library_ = nullptr;
    const PluginDescriptor* descriptor_ = nullptr;
    // Made once the library's functions have passed the checks.
    std::optional<PluginObject> object_;
    int leftoverAtUnload_ = 0;
};

// Name of the optional export through which a host installs its clock.
inline constexpr const char* kClockSeamSymbol = "vandrelUseClock";
using ClockSeamFunction = void (*)(double (*now)(void*), void* context);

}  // namespace host
