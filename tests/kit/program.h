#pragma once

// Runs a built program of the project (vandrel-sim, vandrel-pictures) from a
// test and reads what it leaves behind. GoogleTest and POSIX only.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

struct ProgramResult {
    int exitCode = -1;  // 128 + signal when it was killed
    std::string out;
    std::string err;
};

// How the program is started, beyond its arguments.
struct RunSetup {
    std::string workingDir;                // empty: the test's own
    std::string stdoutPath;                // empty: captured into ProgramResult::out
    bool stdoutClosedPipe = false;         // a pipe whose reader has already gone
    std::optional<std::uint64_t> fileSizeLimit;  // RLIMIT_FSIZE (SIGXFSZ ignored): writes past it fail
    std::optional<std::uint64_t> memoryLimit;    // RLIMIT_AS: the most it may map, in bytes
    // Killed past this, failing the test: a guard against a hang, not a
    // measure of speed.
    std::chrono::seconds watchdog{120};
    std::vector<std::pair<std::string, std::string>> environment;  // added to the test's own
    std::vector<int> closedStreams;  // of 0, 1, 2: started with these closed
    // Sent once the captured standard output holds `signalWhenOut`.
    int signal = 0;
    std::string signalWhenOut;
};

// Runs the program at `path` with `args` (no shell involved). A run that
// takes longer than the setup's watchdog (two minutes) is killed and fails
// the test.
ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args, const RunSetup& setup = {});

// An empty folder of its own under the test's temporary folder.
std::string freshDir(const std::string& name);

// The names in a folder, hidden (temporary) ones included.
std::set<std::string> filesIn(const std::string& dir);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace testkit
