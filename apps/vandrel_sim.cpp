// vandrel-sim: a freeplay session around the real plugin, from the command
// line, in three steps: run the drill (options -> session -> result), write
// the outputs, choose the exit code. Exit codes (docs/vandrel-sim.md has the
// table):
//   0    the drill completed and every output was written;
//   1    it did not complete (--max-seconds, --trace-limit), the plugin or the
//        picture renderer did not load, or an output (a file, the standard
//        output) could not be written;
//   2    the command line is wrong: a bad option or value, outputs that name
//        the same file or the plugin, a console command --exec was refused
//        (nothing is written, no folder made);
//   128+n  stopped by signal n: 129 SIGHUP, 130 SIGINT, 141 SIGPIPE (the
//        standard output closed), 143 SIGTERM; the outputs are still written.
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "host/console_text.h"
#include "output_paths.h"
#include "program_messages.h"
#include "report_printer.h"
#include "sim/console_report.h"
#include "sim/drill_session.h"
#include "sim/simulation.h"
#include "sim/trace_writer.h"
#include "sim_options.h"
#include "sim_outputs.h"
#include "sim_pictures.h"
#include "standard_streams.h"
#include "stop_signals.h"

namespace {

void complain(const std::string& message) { ::complain("vandrel-sim", message); }

// Thrown from the run's start when an output cannot be opened.
struct OutputsUnwritable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The live lines of the drill, unless --quiet. Nothing printed about the
// drill can throw into the host, whose guard would count it as the plugin's
// fault and cut the shot log short.
sim::SessionListeners liveLines(const CliOptions& options, ReportPrinter& printer) {
    sim::SessionListeners listeners;
    if (options.quiet) return listeners;
    listeners.consoleLine = [&printer](double clockMs, const std::string& line) {
        printer.line(sim::stampedLine(clockMs, host::kClockStartMs, host::escapeControls(line)));
    };
    listeners.shotCounted = [&printer](const sim::ShotRecord& shot) {
        printer.line(sim::stampedLine(shot.countedAt, host::kClockStartMs, sim::progressLine(shot)));
    };
    return listeners;
}

// Step 1: the drill, from the load to the unload. Throws sim::ExecRefused
// when the console refused a command (nothing is touched), and any other
// exception when the plugin did not load or an output cannot be opened.
FinishedRun runDrill(const CliOptions& options, const OutputPlan& plan, const host::ui::PictureRenderer* renderer,
                     sim::TraceWriter* trace, OpenOutputs& outputs, ReportPrinter& printer) {
    FinishedRun run;
    const auto wallStart = std::chrono::steady_clock::now();
    {
        sim::DrillSession session(options.sim, liveLines(options, printer), trace, &stopRequested());
        // The other outputs are opened once the plugin has loaded and the
        // console has taken the commands (a refused run makes nothing), but
        // before the drill, so a target that cannot be written is known at once.
        if (std::string error = outputs.open(plan, {options.tracePath}); !error.empty()) throw OutputsUnwritable(error);

        session.startDrill();
        while (!session.over()) {
            session.stepFrame();
            if (!options.replayPath.empty()) run.replay.frame(session.world(), session.canvas());
        }
        run.pictures = takePictures(options, renderer, session.host(), session.plugin());
        run.result = session.finish();
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    run.stopSignal = stopSignal();
    run.traceLimited = trace && trace->limitReached();
    if (run.result.end == sim::RunEnd::Interrupted) {
        run.result.stoppedBy = run.stopSignal != 0         ? signalName(run.stopSignal)
                               : run.traceLimited         ? "trace limit"
                               : trace && trace->failed() ? "trace write failure"
                                                          : "";
    }
    return run;
}

// What the plugin got wrong; it does not change the exit code.
void reportPluginFaults(const sim::RunResult& result) {
    if (result.leftoverAtUnload > 0) {
        complain(fmt::format("the plugin left {} hook(s) or drawable(s) registered at its unload", result.leftoverAtUnload));
    }
    if (result.callbackExceptions > 0) {
        complain(fmt::format("{} plugin callback(s) threw; see the console lines", result.callbackExceptions));
    }
}

// Step 3: the exit code of a run that got to its outputs, with the message
// that says why it is not 0 (the table above).
int exitCode(const CliOptions& options, const FinishedRun& run, const sim::TraceWriter* trace, bool allWritten) {
    const sim::RunResult& result = run.result;
    const double simulatedSeconds = (result.endedAt - result.clockStart) / 1000.0;
    const int lateSignal = stopSignal();
    if (lateSignal != 0) {
        complain(fmt::format("interrupted by {}{} after {:.1f} s of simulated time", signalName(lateSignal),
                             lateSignal == run.stopSignal ? "" : " while the outputs were written", simulatedSeconds));
        return 128 + lateSignal;
    }
    if (run.traceLimited) {
        complain(fmt::format("the trace reached its limit of {} bytes (--trace-limit {} MB) after {:.1f} s of simulated "
                             "time; the run stopped there",
                             trace->limitBytes(), options.traceLimitText, simulatedSeconds));
        return 1;
    }
    if (result.end == sim::RunEnd::Interrupted) {
        // A write to the trace failed; its message is above.
        return 1;
    }
    if (result.end == sim::RunEnd::TimedOut) {
        complain(fmt::format("the drill did not complete within --max-seconds {} of simulated time ({} of {} shots "
                             "counted)",
                             options.sim.maxSeconds, result.hud.attempts, sim::kShotsPerDrill));
        return 1;
    }
    return allWritten ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    openClosedStandardStreams();
    installStopSignals();
    ParsedOptions parsed = parseOptions(argc, argv, std::cout, std::cerr);
    if (!parsed.options) return parsed.exitCode;
    const CliOptions& options = *parsed.options;

    // Every output is checked before anything is written: none may name
    // another, or the plugin.
    const OutputPlan plan = planOutputs(outputsOf(options), options.sim.pluginPath, "--plugin", options.outDir);
    if (!plan.refusal.empty()) {
        complain(plan.refusal);
        return plan.refusalCode;
    }

    // The renderer is loaded only for a picture, and before anything is
    // written: a run that cannot make its pictures is not run.
    const host::ui::PictureRenderer* renderer = nullptr;
    try {
        renderer = pictureRendererFor(options);
    } catch (const std::exception& e) {
        complain(e.what());
        return 1;
    }

    // The trace is open from the start, since the load is in it; it stays an
    // unnamed file until the run commits it.
    std::unique_ptr<sim::TraceWriter> trace;
    if (!options.tracePath.empty()) {
        try {
            trace = std::make_unique<sim::TraceWriter>(options.tracePath, options.traceLimitBytes, &stopRequested());
        } catch (const std::exception& e) {
            complain(std::string("--trace: ") + e.what());
            return 1;
        }
    }

    ReportPrinter printer(stdout);
    printer.onBrokenPipe(stopForClosedOutput);
    OpenOutputs outputs;
    FinishedRun run;
    try {
        run = runDrill(options, plan, renderer, trace.get(), outputs, printer);
    } catch (const sim::ExecRefused& e) {
        // Refused before the drill: no output is touched.
        complain(e.what());
        return 2;
    } catch (const std::exception& e) {
        complain(e.what());
        return 1;
    }

    const bool allWritten = writeOutputs(options, run, trace.get(), outputs, printer);
    reportPluginFaults(run.result);
    return exitCode(options, run, trace.get(), allWritten);
}
