// The journal's own fast paths, apart from the plugin: one typical op
// recorded for a sink, and the same op formatted as a trace line into the
// trace's buffer.
#include <benchmark/benchmark.h>

#include "host/host.h"
#include "sim/trace_format.h"

namespace {

// The commonest op of a frame in flight: the ball's location read.
constexpr Vector kBallAt{412.75f, -3187.5f, 243.125f};
const host::ValueView ballAt = kBallAt;

void journalRecord(benchmark::State& state) {
    host::Host host;
    host.journal().setSink([](const host::JournalRecord& record) { benchmark::DoNotOptimize(&record); });
    for (auto _ : state) host.recordOp(host::Call::ActorGetLocation, "ball", {}, &ballAt);
}

void traceLine(benchmark::State& state) {
    const host::JournalRecord record{1767225612345.25, host::Call::ActorGetLocation, "ball", {}, &ballAt};
    sim::TraceBuffer buffer;
    std::size_t bytes = 0;
    for (auto _ : state) {
        buffer.clear();
        sim::appendTraceLine(buffer, record);
        bytes += buffer.size();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK(journalRecord)->Name("journal/record");
BENCHMARK(traceLine)->Name("trace/line");

}  // namespace
