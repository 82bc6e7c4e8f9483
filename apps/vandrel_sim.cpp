// vandrel-sim: a freeplay session around the real plugin, from the command
// line, in three steps: run the drill (options -> session -> result), write
// the outputs, choose the exit code. The exit codes are the tables of
// exit_codes.cpp, which --help prints and the docs quote.
//
// Index of this file:
//   [SECTION] Live lines
//   [SECTION] The drill
//   [SECTION] The exit code
//   [SECTION] The run, step by step
//   [SECTION] main
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "apps/baseline_run.h"
#include "apps/build_comparison.h"
#include "apps/exit_codes.h"
#include "apps/key_list.h"
#include "apps/frame_player.h"
#include "apps/recorded_player.h"
#include "apps/output_locks.h"
#include "apps/output_paths.h"
#include "apps/program_messages.h"
#include "apps/report_printer.h"
#include "apps/sim_options.h"
#include "apps/sim_outputs.h"
#include "apps/sim_pictures.h"
#include "apps/standard_streams.h"
#include "apps/stop_signals.h"
#include "apps/variable_list.h"
#if defined(VANDREL_HAS_PLAY)
#include "apps/window_player.h"
#endif
#include "host/console_text.h"
#include "sim/console_report.h"
#include "sim/drill_session.h"
#include "sim/simulation.h"
#include "sim/trace_check.h"
#include "sim/trace_writer.h"

namespace {

void complain(const std::string& message) { ::complain("vandrel-sim", message); }

// Thrown from the run's start when an output cannot be opened.
struct OutputsUnwritable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------- [SECTION] Live lines

// The console lines printed live, at most: a drill prints about 60 short
// ones, and a plugin that logs every frame must not fill the terminal, or
// the disk a pipe leads to. The trace keeps every line whole.
constexpr int kMostLiveConsoleLines = 10'000;
constexpr std::size_t kMostLiveLineBytes = 1'000;

std::string liveConsoleLine(const std::string& line) {
    if (line.size() <= kMostLiveLineBytes) return host::escapeControls(line);
    std::size_t end = kMostLiveLineBytes;
    // Not inside a UTF-8 sequence: back over continuation bytes.
    while (end > kMostLiveLineBytes - 3 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    return host::escapeControls(line.substr(0, end)) + fmt::format(" ... ({} more bytes)", line.size() - end);
}

// The live lines of the drill, unless --quiet. Nothing printed about the
// drill can throw into the host, whose guard would count it as the plugin's
// fault and cut the shot log short.
sim::SessionListeners liveLines(const CliOptions& options, ReportPrinter& printer) {
    sim::SessionListeners listeners;
    if (options.quiet) return listeners;
    listeners.consoleLine = [&printer, printed = 0](double clockMs, const std::string& line) mutable {
        if (printed > kMostLiveConsoleLines) return;
        const std::string text = ++printed <= kMostLiveConsoleLines
                                     ? liveConsoleLine(line)
                                     : fmt::format("(vandrel-sim: the console's further lines are not printed, past {}; "
                                                   "--trace keeps them)",
                                                   kMostLiveConsoleLines);
        printer.line(sim::stampedLine(clockMs, host::kClockStartMs, text));
    };
    listeners.shotCounted = [&printer](const sim::ShotRecord& shot) {
        printer.line(sim::stampedLine(shot.countedAt, host::kClockStartMs, sim::progressLine(shot)));
    };
    return listeners;
}

// The refusal of a recording this plugin does not play again, with the two
// lines where the runs part.
void complainOfParting(const std::string& recording, const sim::TraceCheck::Parting& parting) {
    if (parting.recordingChanged) {
        complain(fmt::format("--inputs: {} changed on disk while it was played, so where the run parts from it is not "
                             "known; nothing written",
                             quotedPath(recording)));
        return;
    }
    complain(fmt::format("--inputs: {} cannot be played again with this plugin: its run parts from the recording at "
                         "trace line {}; nothing written (to see how another build's run differs, add --compare "
                         "OTHER_LIBRARY)",
                         quotedPath(recording), parting.line));
    auto shown = [](const std::string& line) { return line.empty() ? std::string("(its end)") : host::escapeControls(line); };
    std::fputs(fmt::format("  recorded  {}\n  played    {}\n", shown(parting.recorded), shown(parting.written)).c_str(),
               stderr);
}

// ---------------------------------------------------------------- [SECTION] The drill

// What stopped a run that neither completed nor timed out, as the summary
// and the trace's end line say it.
std::string stoppedByOf(int signal, const sim::TraceWriter* trace, const FramePlayer& player) {
    if (signal != 0) return signalName(signal);
    if (trace != nullptr && trace->limitReached()) return "trace limit";
    if (trace != nullptr && trace->failed()) return "trace write failure";
    return player.endedBy();
}

// Step 1: the drill, from the load to the unload. Throws sim::ExecRefused
// when the console refused a command (nothing is touched), and any other
// exception when the plugin did not load or an output cannot be opened.
FinishedRun runDrill(const CliOptions& options, const OutputPlan& plan, const host::ui::PictureRenderer* renderer,
                     sim::TraceWriter* trace, OpenOutputs& outputs, ReportPrinter& printer, FramePlayer& player) {
    FinishedRun run;
    const auto wallStart = std::chrono::steady_clock::now();
    {
        sim::SimSettings settings = options.sim;
        sim::SessionListeners listeners = liveLines(options, printer);
        player.prepare(settings, listeners);
        sim::SessionTimeline timeline(settings, std::move(listeners), trace, &stopRequested());
        // The other outputs are opened once the plugin has loaded and the
        // console has taken the commands (a refused run makes nothing), but
        // before the drill, so a target that cannot be written is known at once.
        if (std::string error = outputs.open(plan, {options.tracePath}); !error.empty()) throw OutputsUnwritable(error);

        run.replay = sim::ReplayRecorder(options.sim.replayLimitBytes());
        const bool paged = !options.replayPath.empty();
        if (paged) {
            // A session taken back keeps the page's frames up to where it rejoined.
            timeline.listen({[&run](std::int64_t kept) { run.replay.keepFrames(kept); },
                             [&run](sim::DrillSession& again) { run.replay.frame(again.world(), again.canvas()); }});
        }
        timeline.startDrill();
        player.begin(timeline);
        while (!timeline.session().over()) {
            if (!player.step(timeline)) break;
            if (paged) run.replay.frame(timeline.session().world(), timeline.session().canvas());
        }
        sim::DrillSession& session = timeline.session();
        run.pictures = takePictures(options, renderer, session.host(), session.plugin());
        run.stopSignal = stopSignal();
        run.traceLimited = trace && trace->limitReached();
        run.result = session.finish(stoppedByOf(run.stopSignal, trace, player));
        run.endedByPlayer = run.result.end == sim::RunEnd::Interrupted && run.result.stoppedBy == player.endedBy() &&
                            !player.endedBy().empty();
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return run;
}

// ---------------------------------------------------------------- [SECTION] The exit code

// What the plugin got wrong; it does not change the exit code.
void reportPluginFaults(const sim::RunResult& result) {
    if (result.leftoverAtUnload > 0) {
        complain(fmt::format("the plugin left {} hook(s) or drawable(s) registered at its unload", result.leftoverAtUnload));
    }
    if (result.callbackExceptions > 0) {
        complain(fmt::format("{} plugin callback(s) threw; see the console lines", result.callbackExceptions));
    }
    if (result.shotsLeftOut > 0) {
        complain(fmt::format("the HUD counted {} shot(s) past the {} recorded; the outputs leave them out",
                             result.shotsLeftOut, sim::ShotLog::kMostShots));
    }
    if (result.drillsLeftOut > 0) {
        complain(fmt::format("the plugin started {} drill(s) past the {} recorded; the outputs leave them out",
                             result.drillsLeftOut, sim::ShotLog::kMostDrills));
    }
}

// A page cut at its limit is written, but not whole: said here, and the
// exit code is 1 (as for a trace cut at its limit), so that no script takes
// it for the run's whole record.
bool reportReplayLimit(const CliOptions& options, const sim::ReplayRecorder& replay) {
    if (options.replayPath.empty() || !replay.limitReached()) return false;
    const double hz = options.sim.frameHz;
    std::string what;
    if (replay.hudHeldFrom()) {
        what = fmt::format("from {:.1f} s of simulated time its HUD is the last one recorded", *replay.hudHeldFrom() / hz);
    }
    if (replay.framesCut()) {
        what += fmt::format("{}its recording ends at {:.1f} s", what.empty() ? "" : ", and ", replay.frames() / hz);
    }
    complain(fmt::format("the replay reached its limit of {} bytes (--replay-limit {} MB): {}; the page says so",
                         replay.limitBytes(), options.asGiven("--replay-limit"), what));
    return true;
}

// Step 3: the exit code of a run that got to its outputs, with the message
// that says why it is not 0 (exit_codes.cpp).
int exitCode(const CliOptions& options, const FinishedRun& run, const sim::TraceWriter* trace, bool allWritten) {
    const sim::RunResult& result = run.result;
    const double simulatedSeconds = (result.endedAt - result.clockStart) / 1000.0;
    const bool replayCut = reportReplayLimit(options, run.replay);
    const int lateSignal = stopSignal();
    if (lateSignal != 0) {
        complain(fmt::format("interrupted by {}{} after {:.1f} s of simulated time", signalName(lateSignal),
                             lateSignal == run.stopSignal ? "" : " while the outputs were written", simulatedSeconds));
        return 128 + lateSignal;
    }
    if (run.traceLimited) {
        complain(fmt::format("the trace reached its limit of {} bytes (--trace-limit {} MB) after {:.1f} s of simulated "
                             "time; the run stopped there",
                             trace->limitBytes(), options.asGiven("--trace-limit"), simulatedSeconds));
        return 1;
    }
    if (result.end == sim::RunEnd::Interrupted && !run.endedByPlayer) {
        // A write to the trace failed; its message is above.
        return 1;
    }
    if (result.end == sim::RunEnd::TimedOut) {
        complain(fmt::format("the drill did not complete within --max-seconds {} of simulated time ({} of {} shots "
                             "counted)",
                             options.sim.maxSeconds, result.hud.attempts, sim::kShotsPerDrill));
        return 1;
    }
    return allWritten && !replayCut ? 0 : 1;
}

// ---------------------------------------------------------------- [SECTION] The run, step by step

// A run from its checked options to its exit code. Each step gives nothing
// to go on, or the exit code to stop with; what a step sets up is a member,
// so it lives until the run ends and goes in the reverse order: the output
// locks, taken before everything the run writes, are let go after it.
class ProgramRun {
public:
    explicit ProgramRun(const CliOptions& options) : options_(options) {}

    std::optional<int> checkOutputs();
    std::optional<int> openWindow();
    std::optional<int> lockOutputs();
    std::optional<int> startComparison();
    std::optional<int> loadRenderer();
    std::optional<int> openTrace();
    std::optional<int> playDrill();
    std::optional<int> holdToRecording();
    std::optional<int> settleComparison();
    int writeOutputsAndExit();

private:
    // What a failure of the run's own costs: with --compare, the comparison.
    int failedCode() const { return comparison_ ? 2 : 1; }

    const CliOptions& options_;
    OutputPlan plan_;
#if defined(VANDREL_HAS_PLAY)
    std::unique_ptr<WindowPlayer> window_;
#else
    std::unique_ptr<FramePlayer> window_;
#endif
    OutputLocks locks_;
    std::optional<BuildComparison> comparison_;
    const host::ui::PictureRenderer* renderer_ = nullptr;
    std::unique_ptr<sim::TraceWriter> trace_;
    std::optional<sim::TraceCheck> check_;
    BotPlayer bot_;
    std::optional<RecordedPlayer> recorded_;
    ReportPrinter printer_{stdout};
    OpenOutputs outputs_;
    FinishedRun run_;
    BuildComparison* comparing_ = nullptr;  // the comparison, while both drills are whole
};

// Every output is checked before anything is written: none may name
// another, or the plugin, or the recording played again.
std::optional<int> ProgramRun::checkOutputs() {
    plan_ = planOutputs(outputsOf(options_), {options_.sim.pluginPath, "the plugin library that --plugin loads"},
                        options_.outDir);
    if (!plan_.refusal.empty()) {
        complain(plan_.refusal);
        return plan_.refusalCode;
    }
    if (options_.recording) {
        const OutputPlan againstRecording = planOutputs(
            outputsOf(options_), {options_.inputsPath, "the recording that --inputs plays again"}, options_.outDir);
        if (!againstRecording.refusal.empty()) {
            complain(againstRecording.refusal);
            return 2;
        }
    }
    return std::nullopt;
}

// --play: the window opens before anything is held or written, so a run
// with no display leaves nothing behind.
std::optional<int> ProgramRun::openWindow() {
#if defined(VANDREL_HAS_PLAY)
    if (!options_.play) return std::nullopt;
    try {
        window_ = windowPlayerFor(options_, &stopRequested());
    } catch (const std::exception& e) {
        complain(e.what());
        return 1;
    }
#endif
    return std::nullopt;
}

// Held until the run ends: another run naming any of them is refused,
// before its plugin loads.
std::optional<int> ProgramRun::lockOutputs() {
    if (const LockRefusal refusal = locks_.take(plan_); !refusal.message.empty()) {
        complain(refusal.message);
        return refusal.code;
    }
    return std::nullopt;
}

// --compare: nor may an output name the baseline, which must have loaded
// before anything of this run is touched.
std::optional<int> ProgramRun::startComparison() {
    if (options_.compareWith.empty()) return std::nullopt;
    const OutputPlan againstBaseline = planOutputs(
        outputsOf(options_), {options_.compareWith, "the plugin library that --compare loads"}, options_.outDir);
    if (!againstBaseline.refusal.empty()) {
        complain(againstBaseline.refusal);
        return 2;
    }
    comparison_.emplace(options_);
    if (std::string refusal = comparison_->start(); !refusal.empty()) {
        complain(refusal);
        return 2;
    }
    return std::nullopt;
}

// The renderer is loaded only for a picture, and before anything is
// written: a run that cannot make its pictures is not run.
std::optional<int> ProgramRun::loadRenderer() {
    try {
        renderer_ = pictureRendererFor(options_);
    } catch (const std::exception& e) {
        complain(e.what());
        return 1;
    }
    return std::nullopt;
}

// The trace is open from the start, since the load is in it; it stays an
// unnamed file until the run commits it. A run played again writes its
// trace in any case, to hold it to the recording, if only to a file of none.
std::optional<int> ProgramRun::openTrace() {
    const std::string tracePath = comparison_ ? comparison_->newTracePath() : options_.tracePath;
    const bool checking = options_.recording && !comparison_;
    if (tracePath.empty() && !checking) return std::nullopt;
    try {
        trace_ = std::make_unique<sim::TraceWriter>(tracePath, options_.sim.traceLimitBytes(), &stopRequested());
        // In the window the recording is played only up to a shot, on any
        // build: where the two part is said there, and the run goes on.
        if (checking) {
            trace_->checkAgainst(&check_.emplace(options_.recording->print, options_.play ? nullptr : &stopRequested()));
        }
    } catch (const std::exception& e) {
        complain(std::string(checking && tracePath.empty() ? "--inputs: " : "--trace: ") + e.what());
        return failedCode();
    }
    return std::nullopt;
}

// The drill itself, driven by the window, the recording or the keeper bot.
std::optional<int> ProgramRun::playDrill() {
    FramePlayer* player = &bot_;
    if (options_.recording) player = &recorded_.emplace(*options_.recording);
#if defined(VANDREL_HAS_PLAY)
    if (window_ && options_.recording) {
        window_->playFirst(*options_.recording, options_.atShot, trace_.get(), check_ ? &*check_ : nullptr);
    }
#endif
    if (window_) player = window_.get();
    printer_.onBrokenPipe(stopForClosedOutput);
    try {
        run_ = runDrill(options_, plan_, renderer_, trace_.get(), outputs_, printer_, *player);
    } catch (const sim::ExecRefused& e) {
        // Refused before the drill: no output is touched.
        complain(e.what());
        return 2;
    } catch (const std::exception& e) {
        complain(e.what());
        return failedCode();
    }
    return std::nullopt;
}

// A run played again that parted from its recording writes nothing: the
// recording is another plugin's, or another build's (--compare tells how).
std::optional<int> ProgramRun::holdToRecording() {
    if (!check_ || run_.stopSignal != 0 || options_.play) return std::nullopt;
    trace_->settle();
    if (const auto& parting = check_->parting()) {
        complainOfParting(options_.inputsPath, *parting);
        return 2;
    }
    return std::nullopt;
}

// A comparison needs both drills whole; one stopped by a signal ends as any run.
std::optional<int> ProgramRun::settleComparison() {
    if (!comparison_) return std::nullopt;
    if (run_.stopSignal != 0) {
        comparison_->abandon();
        return std::nullopt;
    }
    comparing_ = &*comparison_;
    if (std::string refusal = comparing_->settle(run_.result, trace_.get()); !refusal.empty()) {
        complain(refusal);
        return 2;
    }
    return std::nullopt;
}

int ProgramRun::writeOutputsAndExit() {
    const bool allWritten = writeOutputs(options_, run_, trace_.get(), outputs_, printer_, comparing_);
    reportPluginFaults(run_.result);
    const int code = exitCode(options_, run_, trace_.get(), allWritten);
    return comparing_ ? comparing_->exitCode(code) : code;
}

// The listings print what the program knows and run no drill.
std::optional<int> listing(const CliOptions& options) {
    if (options.listVariables) return listVariables(options.sim, stdout);
    if (options.listKeys) return listKeys(stdout);
    if (options.listExitCodes) return printListing("vandrel-sim", "--list-exit-codes", exitCodesMarkdown(), stdout);
    return std::nullopt;
}

int run(const CliOptions& options) {
    ProgramRun run(options);
    using Step = std::optional<int> (ProgramRun::*)();
    for (Step step : {&ProgramRun::checkOutputs, &ProgramRun::openWindow, &ProgramRun::lockOutputs,
                      &ProgramRun::startComparison, &ProgramRun::loadRenderer, &ProgramRun::openTrace,
                      &ProgramRun::playDrill, &ProgramRun::holdToRecording, &ProgramRun::settleComparison}) {
        if (const std::optional<int> code = (run.*step)()) return *code;
    }
    return run.writeOutputsAndExit();
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] main

int main(int argc, char** argv) {
    openClosedStandardStreams();
    if (isBaselineRun(argc, argv)) return runBaseline(argc, argv);
    installStopSignals();
    ParsedOptions parsed = parseOptions(argc, argv, std::cout, std::cerr);
    if (!parsed.options) return parsed.exitCode;
    if (const std::optional<int> listed = listing(*parsed.options)) return *listed;
    return run(*parsed.options);
}
