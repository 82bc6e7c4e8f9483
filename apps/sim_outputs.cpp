// Writing vandrel-sim's files at the end of a run, each on its own, then its closing report.
#include "apps/sim_outputs.h"

#include <exception>
#include <filesystem>
#include <functional>

#include <fmt/format.h>

#include "apps/program_messages.h"
#include "host/console_text.h"
#include "sim/console_report.h"
#include "sim/replay_page.h"
#include "sim/shot_map.h"
#include "sim/summary.h"

namespace {

void complain(const std::string& message) { ::complain("vandrel-sim", message); }

std::string summaryPathOf(const CliOptions& options) {
    return (std::filesystem::path(options.outDir) / "summary.json").string();
}

std::string shotMapPathOf(const CliOptions& options) {
    return (std::filesystem::path(options.outDir) / "shot-map.svg").string();
}

std::string comparisonPathOf(const CliOptions& options) {
    return (std::filesystem::path(options.outDir) / "comparison.json").string();
}

// Puts each output in place only when it is whole. Making one can fail like
// writing it (text the encoder cannot take, no memory): that is that
// output's failure, never the others'.
class OutputWriter {
public:
    explicit OutputWriter(OpenOutputs& outputs) : outputs_(outputs) {}

    // False when `target` is not asked for (empty) or could not be written.
    bool write(const std::string& target, const std::function<std::string()>& make) {
        if (target.empty()) return false;
        std::string error;
        try {
            error = outputs_.put(target, make());
        } catch (const std::exception& e) {
            error = "cannot make " + target + ": " + e.what();
        }
        if (!error.empty()) {
            failed(error);
            return false;
        }
        return true;
    }
    void failed(const std::string& message) {
        complain(message);
        allWritten_ = false;
    }
    bool allWritten() const { return allWritten_; }

private:
    OpenOutputs& outputs_;
    bool allWritten_ = true;
};

// Returns whether the replay page was written, for the report's last line.
bool writeFiles(const CliOptions& options, const FinishedRun& run, sim::TraceWriter* trace, OutputWriter& out,
                BuildComparison* comparison) {
    // The trace first: a trace that failed for want of space gives its
    // space back before the others are written.
    if (trace && !trace->commit()) {
        out.failed(fmt::format("cannot write the trace file '{}': {}", trace->path(), trace->error()));
    }
    // The comparison reads the new trace where it was just put.
    if (comparison) {
        if (std::string error = comparison->compare(run.result); !error.empty()) out.failed(error);
    }
    const bool compared = comparison && comparison->made();
    if (!options.outDir.empty()) {
        out.write(summaryPathOf(options), [&] { return sim::summaryJson(options.sim, run.result); });
        out.write(shotMapPathOf(options), [&] { return sim::shotMapSvg(run.result); });
        if (compared) out.write(comparisonPathOf(options), [&] { return comparison->json(); });
    }
    const bool replayWritten = out.write(options.replayPath, [&] {
        return sim::replayPage(options.sim, run.result, run.replay, compared ? comparison->pageBaseline() : "");
    });
    if (!run.pictures.error.empty()) out.failed("cannot make a picture: " + run.pictures.error);
    for (const TakenPicture& picture : run.pictures.taken) out.write(picture.target, picture.png);
    return replayWritten;
}

// An output planned, locked and opened but never written would be left as
// it was while the run reported success: the program's own fault, said as
// such and never an exit 0.
void reportNeverWritten(const OpenOutputs& outputs, OutputWriter& out) {
    for (const std::string& path : outputs.neverPut()) {
        out.failed(fmt::format("{} was planned but never written (a fault of vandrel-sim; please report it)",
                               quotedPath(path)));
    }
}

// The closing report comes last, outside every plugin callback; a
// comparison's report takes its place.
void printReport(const CliOptions& options, const FinishedRun& run, bool replayWritten, ReportPrinter& printer,
                 OutputWriter& out, const BuildComparison* comparison) {
    const sim::RunResult& result = run.result;
    if (comparison && comparison->made()) {
        printer.text(std::string(options.quiet ? "" : "\n") + comparison->report());
    } else {
        printer.text(std::string(options.quiet ? "" : "\n") + sim::finalReport(result));
        printer.text(fmt::format("Simulated {:.1f} s in {} frames, {:.2f} s of wall time.\n",
                                 (result.endedAt - result.clockStart) / 1000.0, result.frames, run.wallSeconds));
    }
    // Last, also with --quiet: where to click.
    if (replayWritten) printer.text(fmt::format("Replay: {}\n", host::escapeControls(options.replayPath)));
    printer.finish();
    if (printer.failed() && !printer.brokenPipe()) out.failed("cannot write to the standard output: " + printer.error());
}

}  // namespace

std::vector<NamedOutput> outputsOf(const CliOptions& options) {
    std::vector<NamedOutput> outputs;
    if (!options.tracePath.empty()) outputs.push_back({"--trace", options.tracePath});
    if (!options.outDir.empty()) {
        outputs.push_back({"--out", summaryPathOf(options)});
        outputs.push_back({"--out", shotMapPathOf(options)});
    }
    if (!options.outDir.empty() && !options.compareWith.empty()) outputs.push_back({"--out", comparisonPathOf(options)});
    if (!options.replayPath.empty()) outputs.push_back({"--replay", options.replayPath});
    if (!options.settingsPng.empty()) outputs.push_back({"--settings-png", options.settingsPng});
    if (!options.hudPng.empty()) outputs.push_back({"--hud-png", options.hudPng});
    return outputs;
}

bool writeOutputs(const CliOptions& options, const FinishedRun& run, sim::TraceWriter* trace, OpenOutputs& outputs,
                  ReportPrinter& printer, BuildComparison* comparison) {
    OutputWriter out(outputs);
    const bool replayWritten = writeFiles(options, run, trace, out, comparison);
    reportNeverWritten(outputs, out);
    printReport(options, run, replayWritten, printer, out, comparison);
    return out.allWritten();
}
