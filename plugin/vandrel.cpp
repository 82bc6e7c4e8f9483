// What the host touches first and last: the exported record, the factory and
// release functions, and the plugin's load and unload.
#include "plugin/vandrel.h"

#include <vector>

#include <vandrel/version.h>

#include "drill/clock.h"
#include "drill/log_line.h"
#ifdef VANDREL_FUZZ_PLANTED_FAULT
// The fuzzer's test library plants a fault through this hook (defined in
// fuzz/planted_fault.cpp, built into that library alone); the plugin's
// sources include nothing of the fuzzer's.
namespace fuzzing {
void plantStaleRestart(Vandrel& plugin, LifeToken::Watch watch);
}
#endif

namespace {

// The one plugin object. Held through the base class the host sees; the
// object itself is a separately allocated Vandrel.
PluginHandle pluginInstance;

}  // namespace

PLUGIN_EXPORT_C PluginHandle* getPlugin() {
    if (!pluginInstance) pluginInstance = std::shared_ptr<Vandrel>(new Vandrel());
    return &pluginInstance;
}

PLUGIN_EXPORT_C void deleteMe() {
    if (!pluginInstance) return;
    PluginHandle detached = std::move(pluginInstance);
    detached.reset();
}

PLUGIN_EXPORT_C const PluginDescriptor exports = {
    kPluginApiBuild,
    __FILE__,
    "Vandrel",
    VANDREL_DESCRIPTION,
    VANDREL_VERSION_TEXT,
    PLUGINTYPE_FREEPLAY,
    &getPlugin,
    &deleteMe,
};

// Lets a host that simulates time (the stand-in host, its simulator and
// tests) drive the drill's clock; a real host never calls it.
PLUGIN_EXPORT_C void vandrelUseClock(double (*now)(void*), void* context) { drill::useClock(now, context); }

Vandrel::~Vandrel() {
    // The host has ended any run through onUnload before the last share goes;
    // should it not have, the engine's destructor removes its own hooks. It
    // goes first, while this object's token still stands, as it always has:
    // what the host still holds of the plugin's (value-changed callbacks,
    // notifiers, queued Execute items) then sees both tokens gone.
    engine.reset();
}

void Vandrel::onLoad() {
    sharedCvarManager = cvarManagerWrapper;
    engine = std::make_unique<VandrelEngine>(sharedCvarManager, gameWrapper);
    // A host that creates the plugin again in the loaded library may keep
    // these and run them later: they act only while this object exists.
    const LifeToken::Watch watch = life_.watch();
    cvarManagerWrapper->registerNotifier(
        "beginVandrel",
        [this, watch](std::vector<std::string>) {
            if (alive(watch)) engine->startDrill();
        },
        "Begin Vandrel", 4);
    cvarManagerWrapper->registerNotifier(
        "exitVandrel",
        [this, watch](std::vector<std::string>) {
            if (alive(watch)) engine->endDrill();
        },
        "Exit Vandrel", 4);
#ifdef VANDREL_FUZZ_PLANTED_FAULT
    // Only the fuzzer's test library (fuzz/CMakeLists.txt) is built with it.
    fuzzing::plantStaleRestart(*this, watch);
#endif
}

void Vandrel::onUnload() {
    if (engine != nullptr) engine->endDrill();
}
