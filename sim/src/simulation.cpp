// A whole run played through one drill session.
#include "sim/simulation.h"

#include "sim/drill_session.h"

namespace sim {

RunResult runSimulation(const SimSettings& settings, const SessionListeners& listeners, TraceWriter* trace,
                        const std::atomic<bool>* stop) {
    DrillSession session(settings, listeners, trace, stop);
    session.startDrill();
    while (!session.over()) session.stepFrame();
    return session.finish();
}

}  // namespace sim
