// Loads the plugin, starts a drill and drives a still world for a few
// hundred frames, printing the console as it goes.
#include <cstdio>
#include <exception>

#include <fmt/format.h>

#include "host/host.h"
#include "host/loader.h"

int main() {
    try {
        host::Host host;
        host.setConsoleEcho([&](const std::string& line) {
            fmt::print("[{:9.3f}] {}\n", (host.now() - host::kClockStartMs) / 1000.0, line);
        });
        host::LoadedPlugin plugin(host, VANDREL_PLUGIN_PATH);
        host.execute("beginVandrel");
        for (int frame = 0; frame < 600; ++frame) {
            host.frame();
            host.advance(1000.0 / 120.0);
        }
        plugin.unload();
    } catch (const std::exception& e) {
        fmt::print(stderr, "vandrel-sim: {}\n", e.what());
        return 1;
    }
    return 0;
}
