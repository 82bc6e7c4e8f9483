// The --compare run's steps: start the baseline, settle both runs, compare their records, pick the exit code.
#include "apps/build_comparison.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "apps/program_messages.h"
#include "host/console_text.h"
#include "sim/comparison_report.h"
#include "sim/console_report.h"
#include "sim/summary.h"
#include "sim/trace_writer.h"

namespace {

namespace fs = std::filesystem;


// A private folder for the baseline's files, where temporary files go.
std::string makeScratch() {
    // With an error code to fill, a missing temporary folder is reported here instead of thrown,
    // and /tmp is used.
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "vandrel-compare-XXXXXX").string();
#if defined(_WIN32)
    return {};
#else
    // mkdtemp replaces the six X's in pattern itself and makes the folder for this user alone, so
    // pattern then holds the real path. An empty string tells start() that it failed.
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
#endif
}

// The bytes are returned unchanged, line ends included; a file that cannot be opened gives an
// empty string.
std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Why the new run's drill did not complete, as the message goes on.
std::string unfinished(const CliOptions& options, const sim::RunResult& result, const sim::TraceWriter* trace) {
    if (result.end == sim::RunEnd::TimedOut) {
        return fmt::format("did not complete its drill within --max-seconds {} of simulated time ({} of {} shots "
                           "counted)",
                           options.sim.maxSeconds, result.hud.attempts, sim::kShotsPerDrill);
    }
    // The new run may have no trace writer, so the pointer is tested before each use.
    if (trace && trace->limitReached()) return fmt::format("reached the trace limit of {} bytes", trace->limitBytes());
    if (trace && trace->failed()) return "could not write its trace: " + trace->error();
    return "was stopped before its drill completed";
}

}  // namespace

// Only a reference is kept, so the options must outlive this object.
BuildComparison::BuildComparison(const CliOptions& options) : options_(options) {}

BuildComparison::~BuildComparison() {
    // The helper writes into the scratch folder, so it has to be gone before the folder is
    // removed.
    baseline_.stop();
    if (!scratch_.empty()) {
        std::error_code error;
        // The form with an error code is used because a destructor must not throw; a folder that
        // cannot be removed stays behind.
        fs::remove_all(scratch_, error);
    }
}

std::string BuildComparison::start() {
    scratch_ = makeScratch();
    if (scratch_.empty()) return "--compare: cannot make a folder for the baseline's records in the temporary folder";
    // The comparison reads the new run's trace from a file, so one is needed even when no --trace
    // was given.
    newTracePath_ = options_.tracePath.empty() ? scratch_ + "/new-trace.jsonl" : options_.tracePath;

    // A copy, in which only the library's path is changed: the baseline gets the new run's other
    // settings and options_ stays as it is.
    sim::SimSettings settings = options_.sim;
    settings.pluginPath = options_.compareWith;
    const bool page = !options_.replayPath.empty();
    const std::string said = baseline_.start(settings, page, scratch_, options_.inputsPath);
    if (said.empty()) return {};
    // The words may come straight from the helper's standard error, so control characters are
    // escaped before they reach the message.
    return fmt::format("--compare: the baseline {} did not run: {}", quotedPath(options_.compareWith),
                       host::escapeControls(said));
}

std::string BuildComparison::settle(const sim::RunResult& newResult, const sim::TraceWriter* newTrace) {
    std::vector<std::string> problems;
    // The new run is judged first. If it did not finish there is nothing to compare, so the
    // baseline is ended rather than waited for. Otherwise finish() blocks until the helper is
    // done. Only one branch can add a problem, which is why front() is the whole message.
    if (newResult.end != sim::RunEnd::Completed && !(options_.recording && playedToItsEnd(*options_.recording, newResult))) {
        baseline_.stop();
        problems.push_back(fmt::format("the new library {} {}", quotedPath(options_.sim.pluginPath),
                                       unfinished(options_, newResult, newTrace)));
    } else if (const std::string said = baseline_.finish(); !said.empty()) {
        problems.push_back(fmt::format("the baseline {} {}", quotedPath(options_.compareWith), host::escapeControls(said)));
    }
    if (problems.empty()) return {};
    // Nothing of the run is kept: the outputs are not put in place, and the
    // locks take away a folder made for them that is left empty.
    return "--compare: " + problems.front() + "; nothing to compare, nothing written";
}

void BuildComparison::abandon() { baseline_.stop(); }

std::string BuildComparison::compare(const sim::RunResult& newResult) {
    const BaselineFiles files(scratch_);
    try {
        // The old summary is read from the helper's file, while the new one is made here by the
        // same summaryJson the helper used.
        const sim::RunRecord oldRun{options_.compareWith, files.trace, readText(files.summary)};
        const sim::RunRecord newRun{options_.sim.pluginPath, newTracePath_, sim::summaryJson(options_.sim, newResult)};
        comparison_ = sim::compareRecords(oldRun, newRun);
    } catch (const std::exception& e) {
        // comparison_ is still empty after a first comparison that throws, so made() is false and
        // exitCode() gives 2.
        return std::string("--compare: cannot compare the records: ") + e.what();
    }
    return {};
}

std::string BuildComparison::report() const { return comparison_ ? sim::comparisonReport(*comparison_) : std::string(); }

std::string BuildComparison::json() const { return comparison_ ? sim::comparisonJson(*comparison_) : std::string(); }

std::string BuildComparison::pageBaseline() const {
    // The helper writes its replay data only when a replay page was asked for, so without one
    // there is no file to read.
    if (!comparison_ || options_.replayPath.empty()) return {};
    return sim::replayBaseline(*comparison_, readText(BaselineFiles(scratch_).replayData));
}

int BuildComparison::exitCode(int runCode) const {
    // Signals are handled first so that they pass through: 130 stays 130. A run code of 1 becomes
    // 2, since 1 here means that the records differ. Only a run code of 0 with a comparison made
    // gives 0 or 1.
    if (runCode >= 128) return runCode;
    if (runCode != 0 || !comparison_) return 2;
    return comparison_->identical() ? 0 : 1;
}
