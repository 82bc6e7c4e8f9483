// The replay page's two costs to a run: the recorder's work after each frame,
// and the page written from a whole default drill's recording at the end.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/drill_session.h"
#include "sim/replay_page.h"
#include "sim/replay_recorder.h"

namespace {

// A default drill (seed 1) played once and recorded as vandrel-sim does.
struct RecordedDrill {
    sim::SimSettings settings;
    sim::RunResult result;
    sim::ReplayRecorder recording;

    RecordedDrill() {
        settings.pluginPath = VANDREL_PLUGIN_PATH;
        settings.seed = 1;
        sim::DrillSession session(settings);
        session.startDrill();
        while (!session.over()) {
            session.stepFrame();
            recording.frame(session.world(), session.canvas());
        }
        result = session.finish();
    }
};

const RecordedDrill& recordedDrill() {
    static const RecordedDrill drill;
    return drill;
}

// The commonest frame: the ball in flight, the car still, the HUD as it was.
void replayFrame(benchmark::State& state) {
    host::World world;
    world.carCount = 1;
    world.cars[0].location = {0.0f, -4900.0f, 17.01f};
    world.cars[0].rotation = {0, 16384, 0};
    host::Canvas canvas;
    for (const char* text : {"Score: 926", "Saves/Attempts: 21/50"}) {
        host::CanvasText t;
        t.text = text;
        t.position = {0.0f, 100.0f};
        t.color = {255, 255, 0, 255};
        t.xScale = t.yScale = 5.0f;
        t.dropShadow = true;
        canvas.texts.push_back(t);
    }
    // A drill's worth of frames at a time, so the recording stays the size of one.
    constexpr std::int64_t kFramesKept = 30'000;
    sim::ReplayRecorder recorder;
    std::int64_t frame = 0;
    for (auto _ : state) {
        if (recorder.frames() == kFramesKept) {
            state.PauseTiming();
            recorder = sim::ReplayRecorder();
            state.ResumeTiming();
        }
        const float t = static_cast<float>(frame++ % 240) / 120.0f;
        world.ball.location = {-661.87f + 300.0f * t, -2425.14f - 1250.0f * t, 561.29f + 900.0f * t - 325.0f * t * t};
        recorder.frame(world, canvas);
    }
}

void replayData(benchmark::State& state) {
    const RecordedDrill& drill = recordedDrill();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string data = sim::replayData(drill.settings, drill.result, drill.recording);
        bytes += data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void replayPage(benchmark::State& state) {
    const RecordedDrill& drill = recordedDrill();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string page = sim::replayPage(drill.settings, drill.result, drill.recording);
        bytes += page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK(replayFrame)->Name("replay/frame");
BENCHMARK(replayData)->Name("replay/data")->Unit(benchmark::kMillisecond);
BENCHMARK(replayPage)->Name("replay/page")->Unit(benchmark::kMillisecond);

}  // namespace
