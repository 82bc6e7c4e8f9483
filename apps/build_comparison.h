#pragma once

// vandrel-sim --compare OLD_LIBRARY: one drill run with two builds of the
// plugin, the baseline in a process of its own (baseline_run.h) and the new
// one in this process like any run, and their public records compared
// (sim/record_comparison.h). The new run's outputs are the usual ones; the
// comparison adds its report (in place of the closing report),
// comparison.json beside summary.json, and the baseline's part of the page.
//
// Exit codes as diff's: 0 identical, 1 different, 2 when the comparison
// could not be made (128 + n when a signal stopped the run, as ever).

#include <optional>
#include <string>

#include "apps/baseline_run.h"
#include "apps/sim_options.h"
#include "sim/record_comparison.h"
#include "sim/simulation.h"

class BuildComparison {
public:
    explicit BuildComparison(const CliOptions& options);
    ~BuildComparison();  // ends the baseline if it still runs, removes the scratch folder
    BuildComparison(const BuildComparison&) = delete;
    BuildComparison& operator=(const BuildComparison&) = delete;

    // Starts the baseline and waits until its library has loaded: the
    // message to stop with (exit 2, nothing written), or empty.
    std::string start();
    // The trace the new run writes: the --trace file, or one of the comparison's own.
    const std::string& newTracePath() const { return newTracePath_; }

    // Once the new run is over: waits for the baseline. The message to stop
    // with when either drill did not complete (exit 2; nothing is written,
    // and an --out folder made for the run is taken away again), or empty.
    std::string settle(const sim::RunResult& newResult, const sim::TraceWriter* newTrace);
    // The run was stopped by a signal: the baseline is ended, nothing compared.
    void abandon();

    // Once the new trace is in place: reads both records and compares them.
    // The message when that cannot be done, or empty.
    std::string compare(const sim::RunResult& newResult);
    bool made() const { return comparison_.has_value(); }
    std::string report() const;
    std::string json() const;
    // The replay page's `baseline` member.
    std::string pageBaseline() const;

    // diff's codes from the plain run's: a failure of the run is one of the
    // comparison (2), a signal stays a signal.
    int exitCode(int runCode) const;

private:
    const CliOptions& options_;
    std::string scratch_;  // the baseline's files, and the new trace when --trace names none
    std::string newTracePath_;
    BaselineProcess baseline_;
    std::optional<sim::RecordComparison> comparison_;
};
