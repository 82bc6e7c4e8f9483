// libFuzzer entry: each input is a sequence of host events played against a
// fresh stand-in host with the real plugin library loaded (host_events.h).
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host_events.h"
#include "host_session.h"

namespace {
bool verbose = false;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    verbose = std::getenv("VANDREL_FUZZ_VERBOSE") != nullptr;
    // Keeps the library mapped between an unload and the next load. libFuzzer
    // reads the coverage counters of every instrumented module after each
    // input, and those of the plugin live in the plugin's own image: a real
    // dlclose would pull them away under it. The loader's own open and close
    // still run on every load and unload; only the last unmapping waits for the
    // process to end (the load-and-unload test covers real unmapping).
    if (dlopen(VANDREL_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL) == nullptr) {
        std::fprintf(stderr, "vandrel-fuzz: cannot open %s: %s\n", VANDREL_PLUGIN_PATH, dlerror());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The plugin draws from rand() and never seeds it; a fixed seed per input
    // makes every input replay exactly.
    std::srand(1);
    fuzzing::HostSession session(VANDREL_PLUGIN_PATH, verbose);
    fuzzing::EventReader events(data, size);
    while (!events.done()) session.apply(events.next());
    return 0;
}

// The SDK's plugin base class is compiled into the host library and into the
// plugin, as a real SDK's is, so its vtable exists twice by design. Level 1
// still reports same-named globals whose sizes differ.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }
