#pragma once

// The game functions a plugin has hooked, each with its handlers. A second
// hook of a name adds a handler; firing a name runs every handler of it in
// registration order; unhooking a name removes all of them. A handler may
// hook and unhook while a fire runs: a handler unhooked then does not run,
// one hooked then waits for the next fire. The table holds at most
// kMostHooks handlers (host/table_limit.h).

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/console_log.h"
#include "host/plugin_guard.h"
#include "host/table_limit.h"

namespace host {

class HookTable {
public:
    HookTable(PluginGuard& guard, ConsoleLog& log) : guard_(guard), log_(log) {}
    HookTable(const HookTable&) = delete;
    HookTable& operator=(const HookTable&) = delete;

    // Refused, with a console line, when the table holds kMostHooks.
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
    void clear() {
        hooks_.clear();
        held_ = 0;
    }

private:
    struct HookEntry {
        std::function<void(std::string)> handler;
        bool active = true;
    };
    // Deques: a handler runs in place while it may hook more, and growing a
    // deque at its end moves nothing already in it.
    struct HookedFunction {
        std::string name;
        std::deque<HookEntry> entries;
    };
    static int activeHooks(const std::deque<HookEntry>& list);
    // The entry of a hooked function, or null.
    const HookedFunction* findHooked(std::string_view name) const;
    HookedFunction* findHooked(std::string_view name);
    void compactHooks();

    PluginGuard& guard_;
    ConsoleLog& log_;
    // Handlers kept, unhooked ones not yet swept out included: what the
    // limit counts, since it is what the table's memory holds.
    std::size_t held_ = 0;
    TableLimit limit_{kMostHooks};
    // A handful of functions are ever hooked, and each is looked up several
    // times a frame: a scan (string equality compares lengths before bytes)
    // beats a tree whose long names share their first nine to sixteen
    // characters.
    std::deque<HookedFunction> hooks_;
    int firing_ = 0;
    bool unhookedWhileFiring_ = false;  // handlers to remove once the fires are over
};

}  // namespace host
