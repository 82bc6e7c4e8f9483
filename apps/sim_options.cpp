#include "sim_options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>

namespace {

// CLI11's ranges let NaN through; the simulator needs plain finite numbers.
const CLI::Validator kFiniteNumber(
    [](std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) {
            return "'" + text + "' is not a finite number";
        }
        return {};
    },
    "");

}  // namespace

ParsedOptions parseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CliOptions options;
    options.sim.pluginPath = VANDREL_PLUGIN_PATH;
    std::uint32_t seed = 0;

    CLI::App app{
        "Runs the Vandrel drill in a simulated freeplay session: loads the plugin library through the host's loader, "
        "runs \"beginVandrel\", lets a keeper bot face the 50 shots and reports the result.",
        "vandrel-sim"};
    app.get_formatter()->column_width(28);

    app.add_option("--frame-hz", options.sim.frameHz, "Frames per simulated second, 20 to 1000")
        ->check(CLI::Range(20, 1000).description(""))
        ->type_name("HZ")
        ->capture_default_str();
    auto* seedOption = app.add_option("--seed", seed,
                                      "Calls srand(N) once before the plugin loads, and seeds the keeper bot; "
                                      "without it nothing calls srand")
                           ->type_name("N");
    app.add_option("--keeper-skill", options.sim.keeperSkill, "The keeper bot's skill, 0 (slow) to 1 (sharp)")
        ->check(kFiniteNumber)
        ->check(CLI::Range(0.0, 1.0).description(""))
        ->type_name("SKILL")
        ->capture_default_str();
    app.add_option("--exec", options.sim.exec,
                   "Console commands run before the drill, separated by ';'; \"beginVandrel\" is added unless they "
                   "contain it (e.g. \"vandrel_difficulty 800; enable_random_spawns 1; beginVandrel\")")
        ->type_name("\"CMD; CMD\"");
    app.add_option("--max-seconds", options.sim.maxSeconds,
                   "Simulated seconds the drill may take (up to 86400); a drill not completed by then ends with exit "
                   "code 1")
        ->check(kFiniteNumber)
        ->check(CLI::Range(0.001, 86400.0).description(""))
        ->type_name("S")
        ->capture_default_str();
    app.add_flag("--realtime", options.sim.realtime, "Paces the frames to the wall clock");
    app.add_flag("--quiet", options.quiet, "Prints only the closing report: no console or per-shot lines");
    app.add_option("--out", options.outDir, "Writes summary.json and shot-map.svg into this folder (made if missing)")
        ->type_name("DIR");
    app.add_option("--trace", options.tracePath, "Writes the trace of every call across the plugin boundary (JSON Lines)")
        ->type_name("FILE");
#if defined(VANDREL_HAS_PICTURES)
    app.add_option("--settings-png", options.settingsPng, "Writes the plugin's settings page, as the host shows it, to this PNG")
        ->type_name("FILE");
    app.add_option("--hud-png", options.hudPng, "Writes the HUD as it stands at the end of the run to this PNG")
        ->type_name("FILE");
#endif
    app.add_option("--plugin", options.sim.pluginPath, "The plugin library to load")
        ->check(CLI::ExistingFile.description(""))
        ->type_name("FILE")
        ->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            app.exit(e, out, err);
            return {std::nullopt, 0};
        }
        err << "vandrel-sim: " << e.what() << "\nRun 'vandrel-sim --help' for the options.\n";
        return {std::nullopt, 2};
    }
    if (*seedOption) options.sim.seed = seed;
    return {options, 0};
}
