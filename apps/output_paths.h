#pragma once

// Checks vandrel-sim's outputs before anything is written: no two of them
// may be the same file, none may be the plugin it loads, none may be a
// folder, FIFO or device, and their folders must be there (the --out folder
// is made). A run refused here has touched nothing.

#include <string>

#include "sim_options.h"

struct OutputPlan {
    std::string summaryPath;  // in --out, when given
    std::string shotMapPath;
    std::string refusal;      // empty: go ahead
    int refusalCode = 0;      // 2 for a command line that contradicts itself, 1 for a path that cannot be used
};

OutputPlan planOutputs(const CliOptions& options);
