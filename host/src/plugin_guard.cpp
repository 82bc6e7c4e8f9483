#include "host/plugin_guard.h"

namespace host {

void PluginGuard::call(Call kind, std::span<const ValueView> args, const std::function<void()>& call) {
    if (journal_.enabled(kind)) recordFire(kind, args);
    run(kind, call);
}

}  // namespace host
