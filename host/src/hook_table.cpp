#include "host/hook_table.h"

namespace host {

std::size_t HookTable::findHooked(std::string_view name) const {
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].name == name) return i;
    }
    return hooks_.size();
}

void HookTable::hook(const std::string& name, std::function<void(std::string)> handler) {
    const std::size_t at = findHooked(name);
    if (at == hooks_.size()) hooks_.push_back({name, {}});
    hooks_[at].entries.push_back({std::move(handler), true});
}

void HookTable::unhook(const std::string& name) {
    const std::size_t at = findHooked(name);
    if (at == hooks_.size()) return;
    for (auto& entry : hooks_[at].entries) entry.active = false;
    if (firing_ == 0) compactHooks();
    else unhookedWhileFiring_ = true;
}

void HookTable::compactHooks() {
    unhookedWhileFiring_ = false;
    for (auto& hooked : hooks_) std::erase_if(hooked.entries, [](const HookEntry& e) { return !e.active; });
    std::erase_if(hooks_, [](const HookedFunction& hooked) { return hooked.entries.empty(); });
}

void HookTable::fire(std::string_view name) {
    const std::size_t at = findHooked(name);
    if (at == hooks_.size()) return;
    ++firing_;
    // Indexes, not references: a handler may hook more functions and grow
    // either list. Nothing is removed while firing_ is up.
    const std::size_t count = hooks_[at].entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!hooks_[at].entries[i].active) continue;
        auto handler = hooks_[at].entries[i].handler;
        if (guard_.journaling(Call::Hook)) {
            const ValueView args[] = {name};
            guard_.recordFire(Call::Hook, args);
        }
        // The SDK passes the name by value: the one copy a fire has to make.
        guard_.run(Call::Hook, [&] { handler(std::string(name)); });
    }
    if (--firing_ == 0 && unhookedWhileFiring_) compactHooks();
}

const std::function<void(std::string)>* HookTable::handler(std::string_view name, std::size_t index) const {
    const std::size_t at = findHooked(name);
    if (at == hooks_.size()) return nullptr;
    for (auto& entry : hooks_[at].entries) {
        if (!entry.active) continue;
        if (index-- == 0) return &entry.handler;
    }
    return nullptr;
}

int HookTable::activeHooks(const std::vector<HookEntry>& list) {
    int n = 0;
    for (const auto& entry : list) n += entry.active ? 1 : 0;
    return n;
}

int HookTable::count(std::string_view name) const {
    const std::size_t at = findHooked(name);
    return at == hooks_.size() ? 0 : activeHooks(hooks_[at].entries);
}

int HookTable::count() const {
    int n = 0;
    for (const auto& hooked : hooks_) n += activeHooks(hooked.entries);
    return n;
}

}  // namespace host
