// A whole default 50-shot drill in the simulator, with its speed against
// real time as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "sim/simulation.h"

namespace {

// Plays the seed-1 drill from start to end on each iteration while adding up simulated
// milliseconds and the wall time spent in runSimulation, whose ratio becomes the x_realtime
// counter.
void simDrill(benchmark::State& state) {
    sim::SimSettings settings;
    settings.pluginPath = VANDREL_PLUGIN_PATH;
    settings.seed = 1;
    double simulatedMs = 0.0;
    double wallMs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const sim::RunResult result = sim::runSimulation(settings, {}, nullptr);
        wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (result.end != sim::RunEnd::Completed) state.SkipWithError("the drill did not complete");
        simulatedMs += result.endedAt - result.clockStart;
    }
    // Totals are divided, not per-run ratios: 600000 simulated ms over 2000 wall ms reads 300.
    // Zero wall time reports 0 instead of dividing by it.
    state.counters["x_realtime"] = wallMs > 0.0 ? simulatedMs / wallMs : 0.0;
}

BENCHMARK(simDrill)->Name("sim/drill")->Unit(benchmark::kMillisecond);

}  // namespace
