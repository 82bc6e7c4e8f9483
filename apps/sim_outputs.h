#pragma once

// vandrel-sim's outputs: which files the options ask for, in the order they
// are written, and writing them at the end of the run, the files first and
// then the closing report on the standard output. Each output is written
// alone: one that fails is reported and the others are still written.

#include <string>
#include <vector>

#include "apps/build_comparison.h"
#include "apps/output_paths.h"
#include "apps/report_printer.h"
#include "apps/sim_options.h"
#include "apps/sim_pictures.h"
#include "sim/replay_recorder.h"
#include "sim/simulation.h"
#include "sim/trace_writer.h"

// A drill that ran to its end (completed, timed out or stopped), with what
// it recorded for the outputs.
struct FinishedRun {
    sim::RunResult result;
    sim::ReplayRecorder replay;  // empty without --replay
    EndPictures pictures;
    double wallSeconds = 0.0;
    // As they stood when the frames stopped.
    int stopSignal = 0;  // 0: none
    bool traceLimited = false;
    // Its player ended it as a run may end: a person closed the window, or a
    // recorded run played again ended where the recording did.
    bool endedByPlayer = false;
};

// Every file the run writes, in the order they are written.
std::vector<NamedOutput> outputsOf(const CliOptions& options);

// Commits `trace` (may be null), writes the other files into `outputs` (as
// opened before the drill) and prints the closing report; false when any of
// them could not be written (each is reported on the standard error). With
// `comparison` (--compare), the records are compared once the trace is in
// place, and what it found goes into the page, comparison.json and the
// report printed instead of the closing one.
bool writeOutputs(const CliOptions& options, const FinishedRun& run, sim::TraceWriter* trace, OpenOutputs& outputs,
                  ReportPrinter& printer, BuildComparison* comparison = nullptr);
