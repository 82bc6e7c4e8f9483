// Taking a played session back: the session dropped, the library loaded
// afresh from a private copy and its kept actions played again up to a
// frame, untraced, as the play window does on a rewind. The frames are a
// default drill's (seed 1, about 30,000 at 120 Hz), played first as a
// person's actions; each iteration goes back to the same frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sim/drill_session.h"
#include "sim/library_copies.h"
#include "sim/recorded_run.h"
#include "sim/session_timeline.h"
#include "sim/trace_writer.h"

namespace {

// A default drill's recording, made once.
const sim::RecordedRun& defaultDrill() {
    static const sim::RecordedRun run = [] {
        const std::string path = (std::filesystem::temp_directory_path() / "vandrel-rewind-bench.jsonl").string();
        {
            sim::SimSettings settings;
            settings.pluginPath = VANDREL_PLUGIN_PATH;
            settings.seed = 1;
            sim::TraceWriter trace(path);
            sim::DrillSession session(settings, {}, &trace);
            session.startDrill();
            while (!session.over()) session.stepFrame();
            session.finish();
            trace.commit();
        }
        sim::RecordedRun recorded = sim::readRecordedRun(path);
        std::remove(path.c_str());
        return recorded;
    }();
    return run;
}

void rewindTo(benchmark::State& state) {
    const sim::RecordedRun& run = defaultDrill();
    sim::SimSettings settings;
    settings.pluginPath = VANDREL_PLUGIN_PATH;
    run.applyTo(settings);
    sim::LibraryCopies libraries(settings.pluginPath);
    settings.libraries = &libraries;
    sim::SessionTimeline timeline(settings, {}, nullptr, nullptr);
    timeline.startDrill();
    sim::RecordedActions actions(run);
    while (timeline.session().frame() < run.frames) timeline.stepFrame(actions.at(timeline.session().frame()));

    const std::int64_t frame = run.frames * state.range(0) / 100;
    for (auto _ : state) timeline.rewindTo(frame, sim::SessionTimeline::Build::Same);
    state.counters["frames"] = static_cast<double>(frame);
}

// To a tenth, half and the last frame of the drill.
BENCHMARK(rewindTo)->Name("sim/rewind")->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
