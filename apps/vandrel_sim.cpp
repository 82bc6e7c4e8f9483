// vandrel-sim: a freeplay session around the real plugin, from the command
// line. Exit codes (docs/vandrel-sim.md has the table):
//   0    the drill completed and every output was written;
//   1    it did not complete (--max-seconds, --trace-limit), the plugin did not
//        load, or an output (a file, the standard output) could not be written;
//   2    the command line is wrong: a bad option or value, outputs that name
//        the same file or the plugin, a console command --exec was refused
//        (nothing is written, no folder made);
//   128+n  stopped by signal n: 129 SIGHUP, 130 SIGINT, 141 SIGPIPE (the
//        standard output closed), 143 SIGTERM; the outputs are still written.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "host/console_text.h"
#include "host/host.h"
#include "host/loader.h"
#include "host/output_file.h"
#include "output_paths.h"
#include "program_messages.h"
#include "report_printer.h"
#include "sim/console_report.h"
#include "sim/keeper_view.h"
#include "sim/replay_page.h"
#include "sim/replay_recorder.h"
#include "sim/shot_map.h"
#include "sim/simulation.h"
#include "sim/summary.h"
#include "sim/trace_writer.h"
#include "sim_options.h"
#include "standard_streams.h"

#if defined(VANDREL_HAS_PICTURES)
#include "host/ui/pictures.h"
#include "host/ui/settings_screen.h"
#endif

namespace {

// A closed standard output ends the run as SIGPIPE would, also where there
// is no such signal (Windows) and only the write's EPIPE tells.
#if defined(_WIN32)
constexpr int kPipeSignal = 13;
#else
constexpr int kPipeSignal = SIGPIPE;
#endif

// Set by a signal, or by an output that can take no more; the run ends at
// the next frame boundary.
std::atomic<bool> stopRun{false};
std::atomic<int> stopSignal{0};

extern "C" void onStopSignal(int signal) {
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal);
    stopRun.store(true);
}

const std::vector<int>& stopSignals() {
    static const std::vector<int> signals{
        SIGINT, SIGTERM,
#if !defined(_WIN32)
        SIGHUP, SIGPIPE,
#endif
    };
    return signals;
}

void installSignalHandlers() {
    for (int signal : stopSignals()) {
#if defined(_WIN32)
        std::signal(signal, onStopSignal);
#else
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
#endif
    }
}

std::string signalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case kPipeSignal: return "SIGPIPE";
#if !defined(_WIN32)
        case SIGHUP: return "SIGHUP";
#endif
    }
    return "signal " + std::to_string(signal);
}

void complain(const std::string& message) { ::complain("vandrel-sim", message); }

// Every file the run writes, in the order they are written.
std::vector<NamedOutput> outputsOf(const CliOptions& options, std::string& summaryPath, std::string& shotMapPath) {
    std::vector<NamedOutput> outputs;
    if (!options.tracePath.empty()) outputs.push_back({"--trace", options.tracePath});
    if (!options.outDir.empty()) {
        summaryPath = (std::filesystem::path(options.outDir) / "summary.json").string();
        shotMapPath = (std::filesystem::path(options.outDir) / "shot-map.svg").string();
        outputs.push_back({"--out", summaryPath});
        outputs.push_back({"--out", shotMapPath});
    }
    if (!options.replayPath.empty()) outputs.push_back({"--replay", options.replayPath});
    if (!options.settingsPng.empty()) outputs.push_back({"--settings-png", options.settingsPng});
    if (!options.hudPng.empty()) outputs.push_back({"--hud-png", options.hudPng});
    return outputs;
}

// Thrown from the run's start when an output cannot be opened.
struct OutputsUnwritable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

int main(int argc, char** argv) {
    openClosedStandardStreams();
    installSignalHandlers();
    ParsedOptions parsed = parseOptions(argc, argv, std::cout, std::cerr);
    if (!parsed.options) return parsed.exitCode;
    const CliOptions& options = *parsed.options;

    // Every output is checked before anything is written: none may name
    // another, or the plugin.
    std::string summaryPath, shotMapPath;
    const OutputPlan plan = planOutputs(outputsOf(options, summaryPath, shotMapPath), options.sim.pluginPath, "--plugin", options.outDir);
    if (!plan.refusal.empty()) {
        complain(plan.refusal);
        return plan.refusalCode;
    }

    // The trace is open from the start, since the load is in it; it stays an
    // unnamed file until the run commits it.
    std::unique_ptr<sim::TraceWriter> trace;
    if (!options.tracePath.empty()) {
        try {
            trace = std::make_unique<sim::TraceWriter>(options.tracePath, options.traceLimitBytes, &stopRun);
        } catch (const std::exception& e) {
            complain(std::string("--trace: ") + e.what());
            return 1;
        }
    }

    // Nothing printed about the drill can throw into the host, whose guard
    // would count it as the plugin's fault and cut the shot log short.
    ReportPrinter printer(stdout);
    printer.onBrokenPipe([] { onStopSignal(kPipeSignal); });
    sim::SimEvents events;
    if (!options.quiet) {
        events.consoleLine = [&](double clockMs, const std::string& line) {
            printer.line(sim::stampedLine(clockMs, host::kClockStartMs, host::escapeControls(line)));
        };
        events.shotCounted = [&](const sim::ShotRecord& shot) {
            printer.line(sim::stampedLine(shot.countedAt, host::kClockStartMs, sim::progressLine(shot)));
        };
    }
    sim::ReplayRecorder replay;
    if (!options.replayPath.empty()) {
        events.frameDone = [&](const host::World& world, const host::Canvas& canvas) { replay.frame(world, canvas); };
    }
#if defined(VANDREL_HAS_PICTURES)
    // Rendered with the plugin still loaded, written with the other outputs.
    std::optional<host::ui::Image> hudImage, settingsImage;
    std::string pictureError;
    if (!options.settingsPng.empty() || !options.hudPng.empty()) {
        events.beforeUnload = [&](host::Host& host, host::LoadedPlugin& plugin) {
            try {
                if (!options.hudPng.empty()) hudImage = host::ui::renderHud(host.canvas(), {}, sim::keeperView(host.world()));
                if (!options.settingsPng.empty()) {
                    auto* page = plugin.settingsWindow();
                    if (page == nullptr) throw std::runtime_error("the plugin has no settings page");
                    host::ui::SettingsScreen screen(host, *page);
                    settingsImage = host::ui::renderSettings(screen);
                }
            } catch (const std::exception& e) {
                pictureError = e.what();
            }
        };
    }
#endif

    // The other outputs are opened once the plugin has loaded and the
    // console has taken the commands (a refused run makes nothing), but before
    // the drill, so a target that cannot be written is known at once.
    OpenOutputs outputs;
    events.beforeDrill = [&] {
        if (std::string error = outputs.open(plan, {options.tracePath}); !error.empty()) throw OutputsUnwritable(error);
    };

    const auto wallStart = std::chrono::steady_clock::now();
    sim::RunResult result;
    try {
        result = sim::runSimulation(options.sim, events, trace.get(), &stopRun);
    } catch (const sim::ExecRefused& e) {
        // Refused before the drill: no output is touched.
        complain(e.what());
        return 2;
    } catch (const std::exception& e) {
        complain(e.what());
        return 1;
    }
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    const int signal = stopSignal.load();
    const bool traceLimited = trace && trace->limitReached();
    if (result.end == sim::RunEnd::Interrupted) {
        result.stoppedBy = signal != 0                  ? signalName(signal)
                           : traceLimited               ? "trace limit"
                           : trace && trace->failed()   ? "trace write failure"
                                                        : "";
    }

    // The outputs, each put in place only when it is whole. Making one can
    // fail like writing it (text the encoder cannot take, no memory): that is
    // that output's failure, never the others'.
    bool written = true;
    auto write = [&](const std::string& target, const std::function<std::string()>& make) {
        if (target.empty()) return false;
        std::string error;
        try {
            error = outputs.put(target, make());
        } catch (const std::exception& e) {
            error = "cannot make " + target + ": " + e.what();
        }
        if (!error.empty()) {
            complain(error);
            written = false;
            return false;
        }
        return true;
    };
    // The trace first: a trace that failed for want of space gives its
    // space back before the others are written.
    if (trace && !trace->commit()) {
        complain(fmt::format("cannot write the trace file '{}': {}", trace->path(), trace->error()));
        written = false;
    }
    if (!options.outDir.empty()) {
        write(summaryPath, [&] { return sim::summaryJson(options.sim, result); });
        write(shotMapPath, [&] { return sim::shotMapSvg(result); });
    }
    const bool replayWritten = write(options.replayPath, [&] { return sim::replayPage(options.sim, result, replay); });
#if defined(VANDREL_HAS_PICTURES)
    if (!pictureError.empty()) {
        complain("cannot make a picture: " + pictureError);
        written = false;
    }
    auto writePicture = [&](const std::optional<host::ui::Image>& image, const std::string& target) {
        if (image) write(target, [&] { return host::ui::encodePng(*image); });
    };
    writePicture(hudImage, options.hudPng);
    writePicture(settingsImage, options.settingsPng);
#endif

    // The closing report comes last, outside every plugin callback.
    printer.text(std::string(options.quiet ? "" : "\n") + sim::finalReport(result));
    printer.text(fmt::format("Simulated {:.1f} s in {} frames, {:.2f} s of wall time.\n",
                             (result.endedAt - result.clockStart) / 1000.0, result.frames, wallSeconds));
    // Last, also with --quiet: where to click.
    if (replayWritten) printer.text(fmt::format("Replay: {}\n", host::escapeControls(options.replayPath)));
    printer.finish();
    if (printer.failed() && !printer.brokenPipe()) {
        complain("cannot write to the standard output: " + printer.error());
        written = false;
    }

    if (result.leftoverAtUnload > 0) {
        complain(fmt::format("the plugin left {} hook(s) or drawable(s) registered at its unload", result.leftoverAtUnload));
    }
    if (result.callbackExceptions > 0) {
        complain(fmt::format("{} plugin callback(s) threw; see the console lines", result.callbackExceptions));
    }

    const double simulatedSeconds = (result.endedAt - result.clockStart) / 1000.0;
    const int lateSignal = stopSignal.load();
    if (lateSignal != 0) {
        complain(fmt::format("interrupted by {}{} after {:.1f} s of simulated time", signalName(lateSignal),
                             lateSignal == signal ? "" : " while the outputs were written", simulatedSeconds));
        return 128 + lateSignal;
    }
    if (traceLimited) {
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
    return written ? 0 : 1;
}
