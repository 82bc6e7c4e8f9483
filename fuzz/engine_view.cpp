// Reaching the drill's engine inside the loaded plugin object, without the type information the library hides.
#include "fuzz/engine_view.h"

#include "plugin/vandrel.h"

namespace fuzzing {

// The plugin object is a Vandrel, but its type information stays hidden in the
// library, so the sanitizer's dynamic-type check of the downcast has nothing
// to compare with; the cast itself is exact, Vandrel's first base being the
// one the host holds.
__attribute__((no_sanitize("vptr"))) const RunState* runOf(const TrovekMod::Plugin::TrovekModPlugin* plugin) {
    if (plugin == nullptr) return nullptr;
    const VandrelEngine* engine = static_cast<const Vandrel*>(plugin)->engine.get();
    return engine != nullptr ? &engine->run() : nullptr;
}

}  // namespace fuzzing
