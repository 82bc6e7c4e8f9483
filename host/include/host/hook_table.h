#pragma once

// The game functions a plugin has hooked, each with its handlers. A second
// hook of a name adds a handler; firing a name runs every handler of it in
// registration order; unhooking a name removes all of them. A handler may
// hook and unhook while a fire runs: a handler unhooked then does not run,
// one hooked then waits for the next fire.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/plugin_guard.h"

namespace host {

class HookTable {
public:
    explicit HookTable(PluginGuard& guard) : guard_(guard) {}
    HookTable(const HookTable&) = delete;
    HookTable& operator=(const HookTable&) = delete;

    void hook(const std::string& name, std::function<void(std::string)> handler);
    void unhook(const std::string& name);
    void fire(std::string_view name);
    // Handlers of `name`; of every name.
    int count(std::string_view name) const;
    int count() const;
    // The handler that firing `name` runs in place `index`, or null: for
    // measuring a plugin's handler without the host's side of the call.
    const std::function<void(std::string)>* handler(std::string_view name, std::size_t index = 0) const;
    // Drops every handler at once: the plugin's library is about to go.
    void clear() { hooks_.clear(); }

private:
    struct HookEntry {
        std::function<void(std::string)> handler;
        bool active = true;
    };
    struct HookedFunction {
        std::string name;
        std::vector<HookEntry> entries;
    };
    static int activeHooks(const std::vector<HookEntry>& list);
    // Index into hooks_, or hooks_.size() when the function is not hooked.
    std::size_t findHooked(std::string_view name) const;
    void compactHooks();

    PluginGuard& guard_;
    // A handful of functions are ever hooked, and each is looked up several
    // times a frame: a scan (string equality compares lengths before bytes)
    // beats a tree whose long names share their first nine to sixteen
    // characters.
    std::vector<HookedFunction> hooks_;
    int firing_ = 0;
    // An unhook while a fire ran left inactive entries to drop once it ends;
    // a fire with none (nearly every one: each frame fires three names) skips
    // the sweep.
    bool unhookedWhileFiring_ = false;
};

}  // namespace host
