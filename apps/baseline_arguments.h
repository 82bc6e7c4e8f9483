#pragma once

// The command line of --compare's baseline helper (baseline_run.h): the
// hidden option, the helper's folder, the old library, whether it writes the
// page's data, the recording both builds play, then every setting of the
// settings table (setting_table.h) as its option, each number in its
// shortest round-trip text. A setting added to the table reaches the
// baseline without more, and the helper reads back exactly the bits sent.

#include <string>
#include <string_view>
#include <vector>

#include "sim/sim_settings.h"

inline constexpr std::string_view kBaselineOption = "--baseline-run";

struct BaselineCall {
    std::string folder;
    bool page = false;       // the replay page's data is written too
    std::string inputsPath;  // the recorded run both builds play again; empty: none
    sim::SimSettings settings;  // pluginPath: the old library
};

// The arguments after the program's name.
std::vector<std::string> baselineArguments(const BaselineCall& call);
// What such arguments give; throws std::runtime_error for any it cannot read.
BaselineCall readBaselineArguments(const std::vector<std::string>& arguments);
