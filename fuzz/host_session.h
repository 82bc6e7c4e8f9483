#pragma once

// One stand-in host with the real plugin library loaded through the host's
// loader, driven event by event, with the drill's invariants checked after
// every event.

#include <memory>
#include <string>

#include "drill_checks.h"
#include "host/host.h"
#include "host/loader.h"
#include "host_events.h"

namespace fuzzing {

class HostSession {
public:
    // Loads the plugin. `verbose` prints every event and console line.
    HostSession(std::string pluginPath, bool verbose);
    // Unloads the plugin if it is still loaded, with the unload checks.
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    void apply(const Event& event);

private:
    void load();
    void unload();
    void frame(double step, bool touch);
    void fireInputHooks(const ControllerInput& produced);
    void afterEvent();

    std::string pluginPath_;
    bool verbose_;
    int eventNumber_ = 0;
    host::Host host_;
    DrillChecks checks_;
    std::unique_ptr<host::LoadedPlugin> plugin_;
};

}  // namespace fuzzing
