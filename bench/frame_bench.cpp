// The plugin's per-frame entry points, through the real library and the
// host's side of each call, with the host's journal off unless named.
#include <benchmark/benchmark.h>

#include "kit/frame_scene.h"

namespace {

using testkit::FrameScene;
using testkit::Phase;

void tickIn(benchmark::State& state, Phase phase) {
    FrameScene scene(VANDREL_PLUGIN_PATH, phase);
    for (auto _ : state) scene.tick();
}

void lockInputIn(benchmark::State& state, Phase phase) {
    FrameScene scene(VANDREL_PLUGIN_PATH, phase);
    for (auto _ : state) scene.overrideInput();
}

void drawHud(benchmark::State& state) {
    FrameScene scene(VANDREL_PLUGIN_PATH, Phase::Hold);
    for (auto _ : state) scene.draw();
}

// The cost of the journal when something records it: every op builds an
// entry (here handed to a sink that drops it).
void tickJournalOn(benchmark::State& state) {
    FrameScene scene(VANDREL_PLUGIN_PATH, Phase::Flight);
    scene.host().journal().setSink([](const host::JournalRecord& record) { benchmark::DoNotOptimize(&record); });
    for (auto _ : state) scene.tick();
}

BENCHMARK_CAPTURE(tickIn, idle, Phase::Idle)->Name("frame/onTick/idle");
BENCHMARK_CAPTURE(tickIn, car_ready_wait, Phase::CarReadyWait)->Name("frame/onTick/car_ready_wait");
BENCHMARK_CAPTURE(tickIn, aim, Phase::Aim)->Name("frame/onTick/aim");
BENCHMARK_CAPTURE(tickIn, flight, Phase::Flight)->Name("frame/onTick/flight");
BENCHMARK_CAPTURE(tickIn, hold, Phase::Hold)->Name("frame/onTick/hold");
BENCHMARK_CAPTURE(lockInputIn, locked, Phase::CarReadyWait)->Name("frame/lockInput/locked");
BENCHMARK_CAPTURE(lockInputIn, unlocked, Phase::Flight)->Name("frame/lockInput/unlocked");
BENCHMARK(drawHud)->Name("frame/drawHud");
BENCHMARK(tickJournalOn)->Name("journal_on/onTick/flight");

}  // namespace
