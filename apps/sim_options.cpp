// vandrel-sim's command line read into options: the settings through their table, then the outputs and modes.
#include "apps/sim_options.h"

#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "apps/exit_codes.h"
#include "apps/option_list.h"
#include "apps/program_messages.h"
#include "host/console_text.h"
#include "play/keys.h"
#include "sim/console_report.h"
#include "sim/setting_table.h"

namespace {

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
    if (!options.inputsPath.empty() && options.atShot == 0) {
        return "--play: the car has one driver, the person at the window or a recorded run (--inputs), not both; to "
               "take the car over from a recording at one of its shots, add --at-shot N";
    }
    return {};
}

// A shot to take over at is a shot of a recording, in the window.
std::string atShotProblem(const CliOptions& options) {
    if (options.atShot != 0 && (!options.play || options.inputsPath.empty())) {
        return "--at-shot: takes the car over from a recording at one of its shots, in the play window; give --play "
               "and --inputs TRACE with it";
    }
    return {};
}

// A run played again takes its settings from its recording: an option that
// would set one is refused rather than silently ignored.
std::string inputsProblem(const CLI::App& app, const CliOptions& options) {
    if (options.inputsPath.empty()) return "--inputs: the path is empty";
    for (const sim::SettingRow& row : sim::settingRows()) {
        if (row.option.empty() || row.recordKey.empty()) continue;
        if (app.get_option(std::string(row.option))->count() > 0) {
            return fmt::format("--inputs: the recorded run's settings are played again, so {} does not go with it",
                               row.option);
        }
    }
    if (app.get_option("--list-variables")->count() > 0) {
        return "--inputs: the recorded run's settings are played again, so --list-variables does not go with it";
    }
    return {};
}

// The help's closing sections: the exit codes, and the keys of --play, each
// from its one table.
std::string helpFooter() {
    std::string footer = "Exit codes:\n" + exitCodesHelp(simExitCodes()) + "With --compare (diff's):\n" +
                         exitCodesHelp(compareExitCodes());
#if defined(VANDREL_HAS_PLAY)
    footer += "\nKeys with --play:\n" + play::keysHelp() + "\n" + play::kPadText + "\n";
#endif
    return footer;
}

// The settings of the table as options: each read into its text, then into
// the settings through its row once the command line is whole.
void addSettingOptions(CLI::App& app, std::map<std::string, std::string, std::less<>>& texts,
                       std::map<std::string, bool, std::less<>>& flags) {
    for (const sim::SettingRow& row : sim::settingRows()) {
        if (row.option.empty()) continue;
        const std::string option(row.option);
        if (row.kind == sim::SettingKind::Flag) {
            app.add_flag(option, flags[option], std::string(row.help));
            continue;
        }
        CLI::Option* added = app.add_option(option, texts[option], std::string(row.help))->type_name(std::string(row.typeName));
        if (const std::string given = sim::defaultText(row); !given.empty()) added->default_str(given);
    }
}

// The settings given, each read through its row; the message, or empty.
std::string readSettings(const CLI::App& app, const std::map<std::string, std::string, std::less<>>& texts,
                         CliOptions& options) {
    for (const sim::SettingRow& row : sim::settingRows()) {
        if (row.option.empty()) continue;
        const std::string option(row.option);
        if (app.get_option(option)->count() == 0) continue;
        const auto text = texts.find(option);
        const std::string typed = text == texts.end() ? std::string() : text->second;
        if (std::string problem = sim::readSetting(row, typed, options.sim); !problem.empty()) return problem;
        options.typed[option] = typed;
    }
    return {};
}

// The options of the settings a recording holds, as the help names them:
// "--seed, --frame-hz, ... and --max-seconds".
std::string recordedOptions() {
    std::vector<std::string_view> names;
    for (const sim::SettingRow& row : sim::settingRows()) {
        if (!row.option.empty() && !row.recordKey.empty()) names.push_back(row.option);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// The options that are not settings: outputs, the library, the modes.
void addProgramOptions(CLI::App& app, CliOptions& options) {
    app.add_flag("--quiet", options.quiet, "Prints only the closing report: no console or per-shot lines");
    app.add_option("--out", options.outDir, "Writes summary.json and shot-map.svg into this folder (made if missing)")
        ->type_name("DIR");
    app.add_option("--trace", options.tracePath, "Writes the trace of every call across the plugin boundary (JSON Lines)")
        ->type_name("FILE");
    app.add_option("--replay", options.replayPath,
                   "Writes a page that plays the run back in a browser (one self-contained HTML file); its path is the "
                   "last line printed, also with --quiet")
        ->type_name("FILE");
#if defined(VANDREL_HAS_PICTURES)
    app.add_option("--settings-png", options.settingsPng, "Writes the plugin's settings page, as the host shows it, to this PNG")
        ->type_name("FILE");
    app.add_option("--hud-png", options.hudPng,
                   "Writes the HUD as it stands at the end of the run to this PNG, over the keeper's view")
        ->type_name("FILE");
#endif
    app.add_option("--plugin", options.sim.pluginPath,
                   "The plugin library to load (a path; a bare name is the file in the current folder, never one found "
                   "on the library search path)")
        ->type_name("FILE")
        ->default_str("the built library");
    app.add_option("--compare", options.compareWith,
                   "Runs the same drill with this older build of the plugin too, in a process of its own, and reports "
                   "where the two records part; exit code 0 identical, 1 different, 2 not comparable. Not with "
                   "--realtime")
        ->type_name("OLD_LIBRARY");
#if defined(VANDREL_HAS_PLAY)
    app.add_flag("--play", options.play,
                 "Opens a window in which you keep goal yourself, with the HUD, the settings page and a console, paced "
                 "to the wall clock at --frame-hz (the keys are below; --realtime adds nothing). Not with --compare, "
                 "nor with --inputs but to take over at a shot (--at-shot)");
    app.add_flag("--watch", options.watch,
                 "With --play: loads the plugin library again whenever its file is replaced by a new build");
    app.add_option("--at-shot", options.atShot,
                   "With --play and --inputs TRACE: plays the recording up to just before its shot N is fired (of the "
                   "first drill that reaches it) and hands you the car there, paused until a key (1 to 1000)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000));
#endif
    app.add_option("--inputs", options.inputsPath,
                   "Plays a recorded run (its --trace) again: its settings and every input that reached the plugin, "
                   "without a window or the keeper bot; the trace it writes is the recorded one, byte for byte, or "
                   "the run is refused (exit code 2). Its settings come from the recording, so " +
                       recordedOptions() + " are refused beside it. With --compare, both builds play it")
        ->type_name("TRACE");
    app.add_flag("--list-variables", options.listVariables,
                 "Loads the plugin, prints the console variables it registers (name, default, description, in the "
                 "order registered) and exits 0 without a drill, or 1 when it did not load; --exec, --realtime, "
                 "--compare, --play, --watch and the outputs are refused beside it");
    app.add_flag("--list-keys", options.listKeys, "Prints the keys of --play as a Markdown table and exits");
    app.add_flag("--list-options", options.listOptions, "Prints these options as a Markdown table and exits");
    app.add_flag("--list-exit-codes", options.listExitCodes, "Prints the exit codes as Markdown tables and exits");
}

// What the options given together cannot mean; the message, or empty.
std::string combinationProblem(const CLI::App& app, const CliOptions& options) {
    if (options.sim.pluginPath.empty()) return "--plugin: the path is empty";
    if (app.get_option("--compare")->count() > 0) {
        if (std::string problem = compareProblem(options); !problem.empty()) return problem;
    }
    if (options.listVariables) {
        if (std::string problem = listVariablesProblem(app); !problem.empty()) return problem;
    }
    if (std::string problem = playProblem(options); !problem.empty()) return problem;
    if (std::string problem = atShotProblem(options); !problem.empty()) return problem;
    if (app.get_option("--inputs")->count() > 0) return inputsProblem(app, options);
    return {};
}

// The recording --inputs names, read and checked, its settings over the
// run's; the message, or empty.
std::string readRecording(CliOptions& options) {
    try {
        auto recording = std::make_shared<sim::RecordedRun>(sim::readRecordedRun(options.inputsPath));
        recording->applyTo(options.sim);
        options.recording = std::move(recording);
    } catch (const sim::UnplayableTrace& e) {
        return fmt::format("--inputs: {} cannot be played again: {}", quotedPath(options.inputsPath), e.what());
    }
    return {};
}

ParsedOptions refused(std::ostream& err, const std::string& problem, bool pointToHelp = true) {
    err << "vandrel-sim: " << problem << "\n";
    if (pointToHelp) err << "Run 'vandrel-sim --help' for the options.\n";
    return {std::nullopt, 2};
}

}  // namespace

std::string CliOptions::asGiven(std::string_view option) const {
    if (const auto found = typed.find(option); found != typed.end()) return found->second;
    const sim::SettingRow* row = sim::settingByOption(option);
    return row == nullptr ? std::string() : sim::settingText(*row, sim).value_or("");
}

ParsedOptions parseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CliOptions options;
    options.sim.pluginPath = VANDREL_PLUGIN_PATH;
    CLI::App app{
        fmt::format("Runs the Vandrel drill in a simulated freeplay session: loads the plugin library through the "
                    "host's loader, runs \"beginVandrel\", lets a keeper bot face the {} shots and reports the result.",
                    sim::kShotsPerDrill),
        "vandrel-sim"};
    app.get_formatter()->column_width(28);
    app.footer(helpFooter());
    std::map<std::string, std::string, std::less<>> settingTexts;
    std::map<std::string, bool, std::less<>> settingFlags;
    addSettingOptions(app, settingTexts, settingFlags);
    addProgramOptions(app, options);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            app.exit(e, out, err);
            return {std::nullopt, 0};
        }
        return refused(err, host::escapeControls(e.what()));
    }
    if (options.listOptions) {
        out << optionsMarkdown(app);
        return {std::nullopt, out ? 0 : 1};
    }
    std::string problem = readSettings(app, settingTexts, options);
    if (problem.empty()) problem = combinationProblem(app, options);
    if (!problem.empty()) return refused(err, problem);
    if (options.play) {
        options.sim.realtime = false;  // the window paces the frames
        options.sim.driver = sim::Driver::Person;  // as the summary says, not only the session
    }
    if (!options.inputsPath.empty()) {
        if (std::string problem = readRecording(options); !problem.empty()) return refused(err, problem, false);
    }
    return {options, 0};
}
