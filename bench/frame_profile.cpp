// One frame's entry point under callgrind: the scene is set up and warmed with
// one call outside the count, then exactly one call is counted.
//   valgrind --tool=callgrind --instr-atstart=no frame_profile ENTRY PHASE
// ENTRY: onTick, lockInput, drawHud or hostFrame (no plugin); PHASE as in frame_scene.h.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>

#include "kit/frame_scene.h"

namespace {

bool phaseNamed(const char* name, testkit::Phase& phase) {
    for (auto p : {testkit::Phase::Idle, testkit::Phase::CarReadyWait, testkit::Phase::Aim, testkit::Phase::Flight,
                   testkit::Phase::Hold}) {
        if (std::strcmp(testkit::phaseName(p), name) == 0) {
            phase = p;
            return true;
        }
    }
    return false;
}

void countOne(const std::function<void()>& call) {
    call();  // warm: lazy symbol binding and first-touch costs stay out
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
    call();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("frame");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: frame_profile onTick|lockInput|drawHud|hostFrame PHASE\n");
        return 2;
    }
    const char* entry = argv[1];
    try {
        if (std::strcmp(entry, "hostFrame") == 0) {
            host::Host host;
            countOne([&] { host.frame(); });
            return 0;
        }
        testkit::Phase phase;
        if (!phaseNamed(argv[2], phase)) {
            std::fprintf(stderr, "frame_profile: unknown phase %s\n", argv[2]);
            return 2;
        }
        testkit::FrameScene scene(VANDREL_PLUGIN_PATH, phase);
        if (std::strcmp(entry, "onTick") == 0) {
            countOne([&] { scene.tick(); });
        } else if (std::strcmp(entry, "lockInput") == 0) {
            countOne([&] { scene.overrideInput(); });
        } else if (std::strcmp(entry, "drawHud") == 0) {
            countOne([&] { scene.draw(); });
        } else {
            std::fprintf(stderr, "frame_profile: unknown entry %s\n", entry);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "frame_profile: %s\n", e.what());
        return 1;
    }
    return 0;
}
