// A recorded default drill's trace (60 MB) played again, apart from its
// drill: read once into a run to play (its lines, digest and print), and a
// trace written again held to it by the check, as the writer hands it over.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/recorded_run.h"
#include "sim/simulation.h"
#include "sim/trace_check.h"
#include "sim/trace_digest.h"
#include "sim/trace_writer.h"

namespace {

// Written once for the whole suite: the default drill, seeded, with its trace.
const std::string& recording() {
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "vandrel-bench-recording.jsonl").string();
        sim::SimSettings settings;
        settings.pluginPath = VANDREL_PLUGIN_PATH;
        settings.seed = 3;
        sim::TraceWriter trace(file);
        sim::runSimulation(settings, {}, &trace);
        trace.commit();
        return file;
    }();
    return path;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void readRecording(benchmark::State& state) {
    const std::string& path = recording();
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        const sim::RecordedRun run = sim::readRecordedRun(path);
        benchmark::DoNotOptimize(run.frames);
    }
    state.SetBytesProcessed(size * state.iterations());
}

// The writer hands over what it gathered, some 256 KiB at a time.
void checkTrace(benchmark::State& state) {
    const sim::RecordedRun run = sim::readRecordedRun(recording());
    const std::string bytes = bytesOf(recording());
    for (auto _ : state) {
        sim::TraceCheck check(run.print, nullptr);
        sim::TraceDigest digest;
        for (std::size_t at = 0; at < bytes.size(); at += sim::TraceWriter::kFlushBytes) {
            check.take(std::string_view(bytes).substr(at, sim::TraceWriter::kFlushBytes), digest);
        }
        check.finish(digest);
        if (check.parting()) state.SkipWithError("the trace parted from itself");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
}

BENCHMARK(readRecording)->Name("recording/read")->Unit(benchmark::kMillisecond);
BENCHMARK(checkTrace)->Name("recording/check")->Unit(benchmark::kMillisecond);

}  // namespace
