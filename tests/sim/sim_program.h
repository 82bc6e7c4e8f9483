#pragma once

// Runs the built vandrel-sim program and reads what it leaves behind.

#include <string>
#include <vector>

namespace sim_testing {

struct ProgramResult {
    int exitCode = -1;  // 128 + signal when it was killed
    std::string out;
    std::string err;
};

// Runs vandrel-sim with `args` (no shell involved).
ProgramResult runSim(const std::vector<std::string>& args);

// An empty folder of its own under the test's temporary folder.
std::string freshDir(const std::string& name);

std::string readFile(const std::string& path);

}  // namespace sim_testing
