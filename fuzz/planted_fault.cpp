// The planted fault of the test library: a notifier that outlives its plugin object reads the freed engine.
#include "fuzz/planted_fault.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugin/vandrel.h"

namespace fuzzing {

namespace {

// Out of line: what is inlined into std::function's invoker goes without
// coverage (coverage_ignorelist.txt), and the fast lane keeps the input that
// reaches the fault only for the new branch it covers here.
[[gnu::noinline]] void restart(VandrelEngine* engine, const LifeToken::Watch& watch, bool& restartedCompleted) {
    if (!alive(watch)) {
        // The fault: only a host that keeps the notifier after the object is
        // gone, calling it after the object restarted a completed drill,
        // gets here. What is read decides nothing, so the run goes on as in
        // the shipped library and only AddressSanitizer sees the freed
        // engine read.
        if (restartedCompleted) {
            [[maybe_unused]] volatile std::int32_t attempts = engine->run().attempts;
        }
        return;
    }
    restartedCompleted = engine->run().attempts >= kShotsPerRun;
    engine->startDrill();
}

}  // namespace

void plantStaleRestart(Vandrel& plugin, LifeToken::Watch watch) {
    // Shared, not a member of the closure: the host calls a copy of it.
    auto restartedCompleted = std::make_shared<bool>(false);
    plugin.cvarManagerWrapper->registerNotifier(
        "beginVandrel",
        [engine = plugin.engine.get(), watch, restartedCompleted](std::vector<std::string>) {
            restart(engine, watch, *restartedCompleted);
        },
        "Begin Vandrel", 4);
}

}  // namespace fuzzing
