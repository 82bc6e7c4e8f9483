#pragma once

// What every wrapper definition needs: the host object behind a handle, the
// host it belongs to, and the journal's record of the call when something
// reads it.

#include <initializer_list>
#include <optional>
#include <string_view>

#include "host/host.h"

namespace host {

Host* currentHostForEmptyHandles();

template <typename T = ObjectHeader>
T* objectAt(std::uintptr_t address) {
    return reinterpret_cast<T*>(address);
}

// The host of a handle's object, or null for an empty handle: for the
// operations that do nothing on an empty handle.
inline Host* hostOf(std::uintptr_t address) { return address != 0 ? objectAt(address)->host : nullptr; }

// The host that journals a call on a handle: an empty handle's call is
// journaled too, by the host that is running.
inline Host* hostAt(std::uintptr_t address) {
    return address != 0 ? objectAt(address)->host : currentHostForEmptyHandles();
}

// The object if the handle is non-empty and the object is still in the world.
template <typename T>
T* liveObject(std::uintptr_t address) {
    auto* header = objectAt(address);
    if (header == nullptr || !header->host->present(header)) return nullptr;
    return reinterpret_cast<T*>(header);
}

// An op that something reads, ready to record; empty (false) when nothing
// reads it, so that the wrapper does not even make the arguments:
//   if (auto op = journaled(memory_address, Call::ActorGetLocation)) op.record({}, location);
class JournaledOp {
public:
    JournaledOp() = default;
    JournaledOp(Host* host, Call call, std::string_view obj) : host_(host), call_(call), obj_(obj) {}
    explicit operator bool() const { return host_ != nullptr; }
    void record(std::initializer_list<ValueView> args = {}) const { host_->recordOp(call_, obj_, args); }
    void record(std::initializer_list<ValueView> args, const ValueView& ret) const {
        host_->recordOp(call_, obj_, args, &ret);
    }

private:
    Host* host_ = nullptr;
    Call call_ = Call::Load;
    std::string_view obj_;
};

// An op on a handle's object (an empty handle's is journaled by the host
// that is running).
inline JournaledOp journaled(std::uintptr_t address, Call op) {
    Host* host = hostAt(address);
    if (host == nullptr || !host->journal().enabled(op)) return {};
    return {host, op, host->nameOf(objectAt(address))};
}

// An op on one of the host's own objects ("game", "cvars").
inline JournaledOp journaled(Host& host, Call op, std::string_view obj) {
    if (!host.journal().enabled(op)) return {};
    return {&host, op, obj};
}

// The name a returned handle goes by in the journal.
inline std::string_view handleName(std::uintptr_t address) {
    Host* host = hostAt(address);
    return host != nullptr ? host->nameOf(objectAt(address)) : "none";
}

}  // namespace host
