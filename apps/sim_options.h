#pragma once

// Every command-line option of vandrel-sim, parsed in one place.

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "sim/recorded_run.h"
#include "sim/sim_settings.h"

struct CliOptions {
    sim::SimSettings sim;
    std::string outDir;     // empty: no summary.json or shot-map.svg
    std::string tracePath;  // empty: no trace
    bool quiet = false;       // no live console or per-shot lines
    std::string settingsPng;  // empty: no picture of the settings page
    std::string hudPng;       // empty: no picture of the HUD at the end
    std::string replayPath;   // empty: no replay page
    std::string compareWith;  // --compare: the baseline library; empty: a plain run
    bool listVariables = false;  // print the plugin's console variables, run no drill
    bool play = false;           // --play: a person in goal, at a window, instead of the keeper bot
    bool watch = false;          // --watch: with --play, load the library again whenever it is replaced
    bool listKeys = false;       // --list-keys: print the keys of --play in Markdown, run no drill
    bool listOptions = false;    // --list-options: print these options in Markdown, run no drill
    bool listExitCodes = false;  // --list-exit-codes: print the exit codes in Markdown, run no drill
    std::string inputsPath;      // --inputs: play a recorded run's settings and inputs again; empty: none
    int atShot = 0;              // --at-shot: with --play --inputs, take over before this shot; 0: none
    // The recorded run --inputs names, read and checked; its settings are
    // already in `sim`.
    std::shared_ptr<const sim::RecordedRun> recording;
    // Each setting's text as typed, by option ("2.5e-1"): messages repeat
    // what the person wrote.
    std::map<std::string, std::string, std::less<>> typed;

    // A setting's value as typed, or as the run has it when it was not given.
    std::string asGiven(std::string_view option) const;
};

// The options, or the exit code to stop with at once: 0 after --help, 2 for a
// bad option or value (the message has gone to `err`).
struct ParsedOptions {
    std::optional<CliOptions> options;
    int exitCode = 0;
};

ParsedOptions parseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
