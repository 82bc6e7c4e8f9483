#pragma once

// Every command-line option of vandrel-sim, parsed in one place.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "sim/recorded_run.h"
#include "sim/replay_recorder.h"
#include "sim/simulation.h"
#include "sim/trace_writer.h"

struct CliOptions {
    sim::SimSettings sim;
    std::string outDir;     // empty: no summary.json or shot-map.svg
    std::string tracePath;  // empty: no trace
    std::uint64_t traceLimitBytes = sim::kDefaultTraceLimitBytes;
    std::string traceLimitText = "4000";  // as typed, for messages
    bool quiet = false;       // no live console or per-shot lines
    std::string settingsPng;  // empty: no picture of the settings page
    std::string hudPng;       // empty: no picture of the HUD at the end
    std::string replayPath;   // empty: no replay page
    std::string compareWith;  // --compare: the baseline library; empty: a plain run
    std::uint64_t replayLimitBytes = sim::kDefaultReplayLimitBytes;
    std::string replayLimitText = "50";  // as typed, for messages
    bool listVariables = false;  // print the plugin's console variables, run no drill
    bool play = false;           // --play: a person in goal, at a window, instead of the keeper bot
    bool watch = false;          // --watch: with --play, load the library again whenever it is replaced
    bool listKeys = false;       // --list-keys: print the keys of --play in Markdown, run no drill
    std::string inputsPath;      // --inputs: play a recorded run's settings and inputs again; empty: none
    // The recorded run --inputs names, read and checked; its settings are
    // already in `sim`.
    std::shared_ptr<const sim::RecordedRun> recording;
};

// The options, or the exit code to stop with at once: 0 after --help, 2 for a
// bad option or value (the message has gone to `err`).
struct ParsedOptions {
    std::optional<CliOptions> options;
    int exitCode = 0;
};

ParsedOptions parseOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
