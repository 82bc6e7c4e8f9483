#pragma once

// The plugin object alone, created and released by a host that keeps the
// plugin's library loaded: getPlugin, both handles filled, onLoad; then
// onUnload, the host's share dropped, deleteMe; and again. Unlike
// LoadedPlugin::unload, a release leaves everything the plugin registered
// (variables' value-changed callbacks, notifiers, hooks, drawables, queued
// Execute items) in the host's tables, where a real host may keep and run
// them. The library itself is opened and closed by the caller (LoadedPlugin
// is one such caller).

#include "host/host.h"
#include "trovekmod/plugin.h"

namespace host {

class PluginObject {
public:
    PluginObject(Host& host, GetPluginFunction getPlugin, DeleteMeFunction deleteMe);
    // Releases the object if it still exists.
    ~PluginObject();
    PluginObject(const PluginObject&) = delete;
    PluginObject& operator=(const PluginObject&) = delete;

    // getPlugin, the two handles filled in, onLoad. Does nothing when the
    // object exists already. Throws std::runtime_error when getPlugin gives
    // no object.
    void create();
    // create() that answers false instead of throwing: getPlugin gave no
    // object, and nothing was called after it.
    bool tryCreate();
    // onUnload, the host's share dropped, deleteMe. The host's tables are left
    // as they are.
    void release();

    bool exists() const { return share_ != nullptr; }
    TrovekMod::Plugin::TrovekModPlugin* plugin() const { return share_.get(); }
    TrovekMod::Plugin::PluginSettingsWindow* settingsWindow() const;

private:
    Host& host_;
    GetPluginFunction getPlugin_;
    DeleteMeFunction deleteMe_;
    PluginHandle share_;
};

}  // namespace host
