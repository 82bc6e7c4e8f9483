// Hooking and unhooking game functions, and firing a function's handlers while they may hook more.
#include "host/hook_table.h"

#include <utility>

#include "host/console_text.h"

namespace host {

const HookTable::HookedFunction* HookTable::findHooked(std::string_view name) const {
    for (const auto& hooked : hooks_) {
        if (hooked.name == name) return &hooked;
    }
    return nullptr;
}

HookTable::HookedFunction* HookTable::findHooked(std::string_view name) {
    return const_cast<HookedFunction*>(std::as_const(*this).findHooked(name));
}

void HookTable::hook(const std::string& name, std::function<void(std::string)> handler) {
    const auto refusal = [&] {
        return "host: at most " + std::to_string(kMostHooks) + " hooks at once: " + quoteForMessage(name) +
               " is not hooked, nor any further one until hooks are removed";
    };
    if (!limit_.takes(held_, log_, refusal)) return;
    ++held_;
    HookedFunction* hooked = findHooked(name);
    if (hooked == nullptr) hooked = &hooks_.emplace_back(HookedFunction{name, {}});
    hooked->entries.push_back({std::move(handler), true});
}

void HookTable::unhook(const std::string& name) {
    HookedFunction* hooked = findHooked(name);
    if (hooked == nullptr) return;
    for (auto& entry : hooked->entries) entry.active = false;
    if (firing_ == 0) compactHooks();
    else unhookedWhileFiring_ = true;
}

void HookTable::compactHooks() {
    for (auto& hooked : hooks_) held_ -= std::erase_if(hooked.entries, [](const HookEntry& e) { return !e.active; });
    std::erase_if(hooks_, [](const HookedFunction& hooked) { return hooked.entries.empty(); });
}

void HookTable::fire(std::string_view name) {
    HookedFunction* hooked = findHooked(name);
    if (hooked == nullptr) return;
    ++firing_;
    // A handler may hook more functions and grow either list, which moves
    // nothing (deques), and nothing is removed while firing_ is up: the
    // handlers run where they are, counted up to those hooked before the fire.
    auto& entries = hooked->entries;
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!entries[i].active) continue;
        const auto& handler = entries[i].handler;
        if (guard_.journaling(Call::Hook)) {
            const ValueView args[] = {name};
            guard_.recordFire(Call::Hook, args);
        }
        // The SDK passes the name by value: the one copy a fire has to make.
        guard_.run(Call::Hook, [&] { handler(std::string(name)); });
    }
    if (--firing_ == 0 && unhookedWhileFiring_) {
        unhookedWhileFiring_ = false;
        compactHooks();
    }
}

const std::function<void(std::string)>* HookTable::handler(std::string_view name, std::size_t index) const {
    const HookedFunction* hooked = findHooked(name);
    if (hooked == nullptr) return nullptr;
    for (auto& entry : hooked->entries) {
        if (!entry.active) continue;
        if (index-- == 0) return &entry.handler;
    }
    return nullptr;
}

int HookTable::activeHooks(const std::deque<HookEntry>& list) {
    int n = 0;
    for (const auto& entry : list) n += entry.active ? 1 : 0;
    return n;
}

int HookTable::count(std::string_view name) const {
    const HookedFunction* hooked = findHooked(name);
    return hooked == nullptr ? 0 : activeHooks(hooked->entries);
}

int HookTable::count() const {
    int n = 0;
    for (const auto& hooked : hooks_) n += activeHooks(hooked.entries);
    return n;
}

}  // namespace host
