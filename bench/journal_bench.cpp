// The journal's own fast paths, apart from the plugin: one typical op
// recorded for a sink, and the same op formatted as a trace line into the
// trace's buffer; then the trace's commonest lines as the trace writer
// writes them (the clock's text kept from the line before), the simulator's
// own lines, and its numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/host.h"
#include "sim/float_text.h"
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

// Lines as a frame writes them: the clock's text is the line before's.
void traceLinesOfAFrame(benchmark::State& state, const host::JournalRecord& record) {
    sim::TraceBuffer buffer;
    sim::TraceClockText clock;
    std::size_t bytes = 0;
    for (auto _ : state) {
        buffer.clear();
        sim::appendTraceLine(buffer, record, &clock);
        bytes += buffer.size();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

constexpr double kFrameClock = 1767225612345.0;

void traceLineBallRead(benchmark::State& state) {
    const host::JournalRecord record{kFrameClock, host::Call::ActorGetLocation, "ball", {}, &ballAt};
    traceLinesOfAFrame(state, record);
}

// The HUD's text: a string argument and whole numbers.
void traceLineDrawString(benchmark::State& state) {
    const host::ValueView args[] = {std::string_view("Saves/Attempts: 21/50"), 5.0f, 5.0f, true, false};
    const host::JournalRecord record{kFrameClock, host::Call::CanvasDrawString, "canvas", args, nullptr};
    traceLinesOfAFrame(state, record);
}

// A fire with the longest text of a frame, the hook's name.
void traceLineHook(benchmark::State& state) {
    const host::ValueView args[] = {std::string_view("Function TAGame.PlayerController_TA.EventOverrideInput")};
    const host::JournalRecord record{kFrameClock, host::Call::Hook, {}, args, nullptr};
    traceLinesOfAFrame(state, record);
}

// A text that needs escaping throughout, the slow path.
void traceLineEscapedText(benchmark::State& state) {
    const host::ValueView args[] = {std::string_view("say \"caf\xc3\xa9\"\tand \xff\n")};
    const host::JournalRecord record{kFrameClock, host::Call::CvarManagerLog, "cvars", args, nullptr};
    traceLinesOfAFrame(state, record);
}

// The simulator's commonest line of its own, written whenever the input the
// car drives with changes: most frames while the keeper bot is moving.
void traceLineSimInput(benchmark::State& state) {
    ControllerInput input{};
    input.Throttle = 1.0f;
    input.Steer = -0.25f;
    sim::TraceBuffer buffer;
    std::size_t bytes = 0;
    for (auto _ : state) {
        buffer.clear();
        sim::appendSimLine<sim::trace::kInput>(buffer, kFrameClock, input, false);
        bytes += buffer.size();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// A touch: two positions.
void traceLineSimTouch(benchmark::State& state) {
    sim::TraceBuffer buffer;
    std::size_t bytes = 0;
    for (auto _ : state) {
        buffer.clear();
        sim::appendSimLine<sim::trace::kTouch>(buffer, kFrameClock, kBallAt, Vector{-87.5f, -4890.25f, 17.0f});
        bytes += buffer.size();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// Each number of a batch of 64, so that no one value's branches are learnt.
template <typename T, typename Make>
void numbers(benchmark::State& state, Make make) {
    std::array<T, 64> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = make(i);
    char text[sim::kMaxNumberText];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sim::writeShortest(text, values[i++ % values.size()]));
        benchmark::ClobberMemory();
    }
}

// Positions in flight: a fraction, shortest digits from fmt's algorithm.
void numberFraction(benchmark::State& state) {
    numbers<float>(state, [](std::size_t i) { return -2425.143f + 37.31f * static_cast<float>(i); });
}

// Pixels, colours and sizes: whole numbers, which skip that algorithm.
void numberWhole(benchmark::State& state) {
    numbers<float>(state, [](std::size_t i) { return static_cast<float>(i * 5 % 256); });
}

// The clock in milliseconds: a whole double of 13 digits.
void numberClock(benchmark::State& state) {
    numbers<double>(state, [](std::size_t i) { return kFrameClock + 8.0 * static_cast<double>(i); });
}

BENCHMARK(journalRecord)->Name("journal/record");
BENCHMARK(traceLine)->Name("trace/line");
BENCHMARK(traceLineBallRead)->Name("trace/line/ball_read");
BENCHMARK(traceLineDrawString)->Name("trace/line/draw_string");
BENCHMARK(traceLineHook)->Name("trace/line/hook");
BENCHMARK(traceLineEscapedText)->Name("trace/line/escaped_text");
BENCHMARK(traceLineSimInput)->Name("trace/line/sim_input");
BENCHMARK(traceLineSimTouch)->Name("trace/line/sim_touch");
BENCHMARK(numberFraction)->Name("trace/number/fraction");
BENCHMARK(numberWhole)->Name("trace/number/whole");
BENCHMARK(numberClock)->Name("trace/number/clock");

}  // namespace
