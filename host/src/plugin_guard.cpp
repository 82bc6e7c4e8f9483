#include "host/plugin_guard.h"

namespace host {

void PluginGuard::call(const char* kind, std::vector<Value> args, const std::function<void()>& call) {
    if (journal_.enabled()) recordFire(kind, std::move(args));
    run(kind, call);
}

void PluginGuard::recordFire(const char* kind, std::vector<Value> args) {
    JournalEntry entry;
    entry.t = clock_.now();
    entry.fire = true;
    entry.name = kind;
    entry.args = std::move(args);
    journal_.record(std::move(entry));
}

}  // namespace host
