// vandrel-sim: a freeplay session around the real plugin, from the command
// line. Exit codes: 0 the drill completed; 1 it did not (time limit, load
// failure, an output that could not be written); 2 a bad option or value;
// 130 interrupted.
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "host/host.h"
#include "host/loader.h"
#include "sim/console_report.h"
#include "sim/shot_map.h"
#include "sim/simulation.h"
#include "sim/summary.h"
#include "sim/trace_writer.h"
#include "sim_options.h"

#if defined(VANDREL_HAS_PICTURES)
#include "host/ui/pictures.h"
#include "host/ui/settings_screen.h"
#endif

namespace {

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) { interrupted.store(true); }

bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.flush();
    if (file) return true;
    fmt::print(stderr, "vandrel-sim: cannot write {}\n", path.string());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    ParsedOptions parsed = parseOptions(argc, argv, std::cout, std::cerr);
    if (!parsed.options) return parsed.exitCode;
    const CliOptions& options = *parsed.options;

    // Where the results go is checked before anything runs.
    const std::filesystem::path outDir(options.outDir);
    if (!options.outDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(outDir, error);
        if (error || !std::filesystem::is_directory(outDir)) {
            fmt::print(stderr, "vandrel-sim: --out: cannot make the folder '{}'{}\n", options.outDir,
                       error ? ": " + error.message() : "");
            return 2;
        }
    }

    std::unique_ptr<sim::TraceWriter> trace;
    if (!options.tracePath.empty()) {
        try {
            trace = std::make_unique<sim::TraceWriter>(options.tracePath);
        } catch (const std::exception& e) {
            fmt::print(stderr, "vandrel-sim: --trace: {}\n", e.what());
            return 2;
        }
    }
    sim::SimEvents events;
    if (!options.quiet) {
        events.consoleLine = [](double clockMs, const std::string& line) {
            fmt::print("{}\n", sim::stampedLine(clockMs, host::kClockStartMs, line));
        };
        events.shotCounted = [](const sim::ShotRecord& shot) {
            fmt::print("{}\n", sim::stampedLine(shot.countedAt, host::kClockStartMs, sim::progressLine(shot)));
        };
    }
    bool picturesWritten = true;
#if defined(VANDREL_HAS_PICTURES)
    if (!options.settingsPng.empty() || !options.hudPng.empty()) {
        events.beforeUnload = [&](host::Host& host, host::LoadedPlugin& plugin) {
            try {
                if (!options.hudPng.empty()) host::ui::writeHudPng(host.canvas(), options.hudPng);
                if (!options.settingsPng.empty()) {
                    auto* page = plugin.settingsWindow();
                    if (page == nullptr) throw std::runtime_error("the plugin has no settings page");
                    host::ui::SettingsScreen screen(host, *page);
                    host::ui::writeSettingsPng(screen, options.settingsPng);
                }
            } catch (const std::exception& e) {
                fmt::print(stderr, "vandrel-sim: cannot write a picture: {}\n", e.what());
                picturesWritten = false;
            }
        };
    }
#endif
    std::signal(SIGINT, onInterrupt);

    const auto wallStart = std::chrono::steady_clock::now();
    sim::RunResult result;
    try {
        result = sim::runSimulation(options.sim, events, trace.get(), &interrupted);
    } catch (const sim::ExecRefused& e) {
        fmt::print(stderr, "vandrel-sim: {}\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        fmt::print(stderr, "vandrel-sim: {}\n", e.what());
        return 1;
    }
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    fmt::print("\n{}", sim::finalReport(result));
    fmt::print("Simulated {:.1f} s in {} frames, {:.2f} s of wall time.\n", (result.endedAt - result.clockStart) / 1000.0,
               result.frames, wallSeconds);
    std::fflush(stdout);

    bool written = picturesWritten;
    if (!options.outDir.empty()) {
        written = writeFile(outDir / "summary.json", sim::summaryJson(options.sim, result)) && written;
        written = writeFile(outDir / "shot-map.svg", sim::shotMapSvg(result)) && written;
    }
    if (trace && !trace->flush()) {
        fmt::print(stderr, "vandrel-sim: cannot write the trace file '{}'\n", trace->path());
        written = false;
    }
    if (result.leftoverAtUnload > 0) {
        fmt::print(stderr, "vandrel-sim: the plugin left {} hook(s) or drawable(s) registered at its unload\n",
                   result.leftoverAtUnload);
    }
    if (result.callbackExceptions > 0) {
        fmt::print(stderr, "vandrel-sim: {} plugin callback(s) threw; see the console lines\n", result.callbackExceptions);
    }

    switch (result.end) {
        case sim::RunEnd::Interrupted:
            fmt::print(stderr, "vandrel-sim: interrupted after {:.1f} s of simulated time\n",
                       (result.endedAt - result.clockStart) / 1000.0);
            return 130;
        case sim::RunEnd::TimedOut:
            fmt::print(stderr,
                       "vandrel-sim: the drill did not complete within --max-seconds {} of simulated time ({} of {} shots "
                       "counted)\n",
                       options.sim.maxSeconds, result.hud.attempts, sim::kShotsPerDrill);
            return 1;
        case sim::RunEnd::Completed:
            break;
    }
    return written ? 0 : 1;
}
