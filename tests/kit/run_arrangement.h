#pragma once

// The one way a test puts an engine's run into a state of its choosing.
//
// The plugin's own code never writes the run from outside the engine, and a
// test should reach a state the way a host does: by driving frames, hooks and
// the console (ScriptedKeeper, startRunAndFireFirstShot, EngineTest::frame).
// Some states no host can produce, or only after a whole drill of frames that
// would hide what the test is about:
//   - counters a run never holds (negative, or a score without the saves that
//     earned it), and a run one shot from its end;
//   - a phase with its deadline already passed or far off, so that one tick
//     shows one transition;
//   - the zone of the planned shot, chosen rather than drawn from rand();
//   - flags out of their usual step (a touch already seen, a shot already
//     counted, the car held in goal during a pause).
// Those tests arrange the run here, in one visible block:
//
//     testkit::arrangeRun(*engine, [&](RunState& run) {
//         run.phase = ShotPhase::Hold;
//         run.resultHoldUntil = host.now() - 1;
//     });

#include <utility>

#include "drill/engine.h"

namespace testkit {

struct RunArrangement {
    template <typename Arrange>
    static void apply(VandrelEngine& engine, Arrange&& arrange) {
        std::forward<Arrange>(arrange)(engine.run_);
    }
};

template <typename Arrange>
void arrangeRun(VandrelEngine& engine, Arrange&& arrange) {
    RunArrangement::apply(engine, std::forward<Arrange>(arrange));
}

}  // namespace testkit
