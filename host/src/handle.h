#pragma once

// What every wrapper definition needs: the host object behind a handle, the
// host it belongs to, and a journal entry for the call when the journal is on.

#include <optional>
#include <string>
#include <vector>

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

inline void journalOp(std::uintptr_t address, const char* op, std::vector<Value> args = {},
                      std::optional<Value> ret = {}) {
    Host* host = hostAt(address);
    if (host == nullptr || !host->journal().enabled()) return;
    host->recordOp(op, host->nameOf(objectAt(address)), std::move(args), std::move(ret));
}

inline bool journaling(std::uintptr_t address) {
    Host* host = hostAt(address);
    return host != nullptr && host->journal().enabled();
}

// The name a returned handle goes by in the journal.
inline std::string handleName(std::uintptr_t address) {
    Host* host = hostAt(address);
    return host != nullptr ? host->nameOf(objectAt(address)) : "none";
}

}  // namespace host
