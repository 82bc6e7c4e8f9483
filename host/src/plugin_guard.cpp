// The journaled call into the plugin: its fire recorded, then the call run.
#include "host/plugin_guard.h"

namespace host {

void PluginGuard::call(Call kind, std::span<const ValueView> args, const std::function<void()>& call) {
    if (journal_.enabled(kind)) recordFire(kind, args);
    run(kind, call);
}

}  // namespace host
