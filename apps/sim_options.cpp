// vandrel-sim's command line read into options, each number read as the console reads it and checked against its range.
#include "apps/sim_options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <fmt/format.h>

#include "apps/program_messages.h"
#include "host/console_text.h"
#include "play/keys.h"

namespace {

// Numbers on the command line are read as the console reads them (plain
// decimal: no blanks, no hexadecimal, no inf or nan), then checked against
// the option's range. Each returns the message, or empty.
struct NumberOption {
    const char* name;
    const std::string& text;
    double low;
    double high;
    bool whole;

    std::string read(double& value) const {
        const std::string shown = host::quoteForMessage(text);
        const host::DecimalReading reading = host::readDecimal(text);
        if (reading.status != host::DecimalReading::Status::Number) {
            return fmt::format("{}: {} is not a finite number (write it like {}: decimal digits, no blanks, no "
                               "hexadecimal, no inf or nan)",
                               name, shown, whole ? "120" : "0.5");
        }
        if (whole && std::trunc(reading.value) != reading.value) {
            return fmt::format("{}: {} is not a whole number", name, shown);
        }
        if (!(reading.value >= low && reading.value <= high)) {
            return fmt::format("{}: {} is out of range ({} to {})", name, shown, low, high);
        }
        value = reading.value;
        return {};
    }
};

// The baseline runs in a process of its own while this one runs the new
// build: pacing two drills to one wall clock would show neither.
std::string compareProblem(const CliOptions& options) {
    if (options.compareWith.empty()) return "--compare: the path is empty";
    if (options.sim.realtime) {
        return "--compare: cannot pace the drill to the wall clock (--realtime); run each build on its own to watch it";
    }
    return {};
}

// The listing writes nothing and plays no drill: what would shape a drill or
// name an output is refused beside it rather than silently ignored.
std::string listVariablesProblem(const CLI::App& app) {
    for (const char* name : {"--exec", "--realtime", "--out", "--trace", "--replay", "--settings-png", "--hud-png",
                             "--compare", "--play", "--watch"}) {
        const CLI::Option* option = app.get_option_no_throw(name);  // the pictures' options may be absent
        if (option != nullptr && option->count() > 0) {
            return fmt::format("--list-variables: runs no drill and writes nothing, so {} does not go with it", name);
        }
    }
    return {};
}

// A played run has one driver and one build: the person at the window.
// --realtime is let be: the window paces its frames to the wall clock anyway.
std::string playProblem(const CliOptions& options) {
    if (options.watch && !options.play) return "--watch: watches the plugin for the play window; give --play with it";
    if (!options.play) return {};
    if (!options.compareWith.empty()) {
        return "--play: a played run is one build's, so --compare does not go with it (play, keep the --trace, then "
               "compare builds on it with --inputs)";
    }
    if (!options.inputsPath.empty()) {
        return "--play: the car has one driver, the person at the window or a recorded run (--inputs), not both";
    }
    return {};
}

// A run played again takes its settings from its recording: an option that
// would set one is refused rather than silently ignored.
std::string inputsProblem(const CLI::App& app, const CliOptions& options) {
    if (options.inputsPath.empty()) return "--inputs: the path is empty";
    for (const char* name : {"--seed", "--frame-hz", "--keeper-skill", "--exec", "--max-seconds", "--list-variables"}) {
        if (app.get_option(name)->count() > 0) {
            return fmt::format("--inputs: the recorded run's settings are played again, so {} does not go with it", name);
        }
    }
    return {};
}

#if defined(VANDREL_HAS_PLAY)
// The help's closing section: the keys of --play, from the one table.
std::string keysFooter() {
    return "Keys with --play:\n" + play::keysHelp() + "\n" + play::kPadText + "\n";
}
#endif

}  // namespace

ParsedOptions parseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CliOptions options;
    options.sim.pluginPath = VANDREL_PLUGIN_PATH;
    std::string frameHz = std::to_string(options.sim.frameHz);
    std::string seed;
    std::string keeperSkill = "0.5";
    std::string maxSeconds = "900";
    std::string traceLimit = "4000";
    std::string replayLimit = "50";

    CLI::App app{
        "Runs the Vandrel drill in a simulated freeplay session: loads the plugin library through the host's loader, "
        "runs \"beginVandrel\", lets a keeper bot face the 50 shots and reports the result.",
        "vandrel-sim"};
    app.get_formatter()->column_width(28);
#if defined(VANDREL_HAS_PLAY)
    app.footer(keysFooter());
#endif

    app.add_option("--frame-hz", frameHz, "Frames per simulated second, 20 to 1000")
        ->type_name("HZ")
        ->capture_default_str();
    auto* seedOption = app.add_option("--seed", seed,
                                      "Calls srand(N) once before the plugin loads, and seeds the keeper bot; "
                                      "without it nothing calls srand (0 to 4294967295)")
                           ->type_name("N");
    app.add_option("--keeper-skill", keeperSkill, "The keeper bot's skill, 0 (slow) to 1 (sharp)")
        ->type_name("SKILL")
        ->capture_default_str();
    app.add_option("--exec", options.sim.exec,
                   "Console commands run before the drill, separated by ';'; \"beginVandrel\" is added unless they "
                   "contain it (e.g. \"vandrel_difficulty 800; enable_random_spawns 1; beginVandrel\")")
        ->type_name("\"CMD; CMD\"");
    app.add_option("--max-seconds", maxSeconds,
                   "Simulated seconds the drill may take (up to 86400); a drill not completed by then ends with exit "
                   "code 1")
        ->type_name("S")
        ->capture_default_str();
    app.add_flag("--realtime", options.sim.realtime, "Paces the frames to the wall clock");
    app.add_flag("--quiet", options.quiet, "Prints only the closing report: no console or per-shot lines");
    app.add_option("--out", options.outDir, "Writes summary.json and shot-map.svg into this folder (made if missing)")
        ->type_name("DIR");
    app.add_option("--trace", options.tracePath, "Writes the trace of every call across the plugin boundary (JSON Lines)")
        ->type_name("FILE");
    app.add_option("--replay", options.replayPath,
                   "Writes a page that plays the run back in a browser (one self-contained HTML file)")
        ->type_name("FILE");
    app.add_option("--trace-limit", traceLimit,
                   "The most the trace may hold, in MB (1,000,000 bytes); a run that reaches it stops with exit code 1")
        ->type_name("MB")
        ->capture_default_str();
    app.add_option("--replay-limit", replayLimit,
                   "The most the replay page's recording may hold, in MB; past it the page keeps the last HUD drawing "
                   "(and at last ends early), says so, and the run exits with code 1")
        ->type_name("MB")
        ->capture_default_str();
#if defined(VANDREL_HAS_PICTURES)
    app.add_option("--settings-png", options.settingsPng, "Writes the plugin's settings page, as the host shows it, to this PNG")
        ->type_name("FILE");
    app.add_option("--hud-png", options.hudPng, "Writes the HUD as it stands at the end of the run to this PNG")
        ->type_name("FILE");
#endif
    app.add_option("--plugin", options.sim.pluginPath, "The plugin library to load (a path; a bare name is in the current folder)")
        ->type_name("FILE")
        ->capture_default_str();
    auto* compareOption =
        app.add_option("--compare", options.compareWith,
                       "Runs the same drill with this older build of the plugin too, in a process of its own, and "
                       "reports where the two records part; exit code 0 identical, 1 different, 2 not comparable")
            ->type_name("OLD_LIBRARY");
#if defined(VANDREL_HAS_PLAY)
    app.add_flag("--play", options.play,
                 "Opens a window in which you keep goal yourself, with the HUD, the settings page and a console, paced "
                 "to the wall clock at --frame-hz (the keys are below; --realtime adds nothing)");
    app.add_flag("--watch", options.watch,
                 "With --play: loads the plugin library again whenever its file is replaced by a new build");
#endif
    app.add_flag("--list-keys", options.listKeys, "Prints the keys of --play as a Markdown table and exits");
    auto* inputsOption =
        app.add_option("--inputs", options.inputsPath,
                       "Plays a recorded run (its --trace) again: its settings and every input that reached the plugin, "
                       "without a window or the keeper bot; the trace it writes is the recorded one, byte for byte, or "
                       "the run is refused (exit code 2). With --compare, both builds play it")
            ->type_name("TRACE");
    app.add_flag("--list-variables", options.listVariables,
                 "Loads the plugin, prints the console variables it registers (name, default, description) and exits "
                 "without a drill");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            app.exit(e, out, err);
            return {std::nullopt, 0};
        }
        err << "vandrel-sim: " << host::escapeControls(e.what()) << "\nRun 'vandrel-sim --help' for the options.\n";
        return {std::nullopt, 2};
    }

    double hz = 0.0, skill = 0.0, seconds = 0.0, seedValue = 0.0, limitMb = 0.0, replayMb = 0.0;
    std::string problem = NumberOption{"--frame-hz", frameHz, 20, 1000, true}.read(hz);
    if (problem.empty()) problem = NumberOption{"--keeper-skill", keeperSkill, 0.0, 1.0, false}.read(skill);
    if (problem.empty()) problem = NumberOption{"--max-seconds", maxSeconds, 0.001, 86400.0, false}.read(seconds);
    if (problem.empty()) problem = NumberOption{"--trace-limit", traceLimit, 0.001, 1e6, false}.read(limitMb);
    if (problem.empty()) problem = NumberOption{"--replay-limit", replayLimit, 0.001, 1e6, false}.read(replayMb);
    if (problem.empty() && *seedOption) problem = NumberOption{"--seed", seed, 0, 4294967295.0, true}.read(seedValue);
    if (problem.empty() && options.sim.pluginPath.empty()) problem = "--plugin: the path is empty";
    if (problem.empty() && *compareOption) problem = compareProblem(options);
    if (problem.empty() && options.listVariables) problem = listVariablesProblem(app);
    if (problem.empty()) problem = playProblem(options);
    if (problem.empty() && *inputsOption) problem = inputsProblem(app, options);
    if (!problem.empty()) {
        err << "vandrel-sim: " << problem << "\nRun 'vandrel-sim --help' for the options.\n";
        return {std::nullopt, 2};
    }
    options.sim.frameHz = static_cast<int>(hz);
    options.sim.keeperSkill = skill;
    options.sim.maxSeconds = seconds;
    // The nearest byte: 1.005 MB is 1,005,000 bytes, though 1.005 * 1e6 is a
    // hair under it in binary.
    options.traceLimitBytes = static_cast<std::uint64_t>(std::llround(limitMb * 1e6));
    options.traceLimitText = traceLimit;
    options.replayLimitBytes = static_cast<std::uint64_t>(std::llround(replayMb * 1e6));
    options.replayLimitText = replayLimit;
    if (*seedOption) options.sim.seed = static_cast<std::uint32_t>(seedValue);
    if (options.play) {
        options.sim.realtime = false;  // the window paces the frames
        options.sim.driver = sim::Driver::Person;  // as the summary says, not only the session
    }
    if (*inputsOption) {
        try {
            auto recording = std::make_shared<sim::RecordedRun>(sim::readRecordedRun(options.inputsPath));
            recording->applyTo(options.sim);
            options.recording = std::move(recording);
        } catch (const sim::UnplayableTrace& e) {
            err << "vandrel-sim: --inputs: " << quotedPath(options.inputsPath) << " cannot be played again: " << e.what()
                << "\n";
            return {std::nullopt, 2};
        }
    }
    return {options, 0};
}
