#pragma once

// A recorded run read back from its trace, to be played again: the settings
// its session line gives, every action that reached the plugin (the
// driver's input, typed console lines, reloads, the settings page's
// pointer) by the frame it came in, how many frames the run had and how it
// ended, and the print of its bytes that the run played again is held to.
// A trace that cannot be played again is refused, saying why: no regular
// file (recording_file.h), not a trace of this format, a line longer than
// any of its kind, cut short (no end line), or edited (its bytes do not
// match the end line's digest). The recording is outside input: it is read
// once, in bounded memory, and any length of it is refused or read through.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/frame_actions.h"
#include "sim/recording_print.h"
#include "sim/run_result.h"
#include "sim/sim_settings.h"

namespace sim {

// Why a trace cannot be played again.
class UnplayableTrace : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecordedRun {
    // What the recorded session was given: the settings its session line
    // records (setting_table.h); the plugin's path is not among them.
    SimSettings given;

    std::int64_t frames = 0;  // run before it ended
    RunEnd end = RunEnd::Completed;
    std::string stoppedBy;  // what interrupted it, when something did

    // What changed in a frame: the driver's input and the page hold from the
    // frame they changed in until they change again.
    struct Change {
        std::optional<std::int64_t> rewoundFrom;
        bool reload = false;
        std::vector<std::string> typed;
        std::optional<ControllerInput> drive;
        std::optional<PageActions> page;
    };
    std::map<std::int64_t, Change> changes;  // by frame

    // Its bytes, to hold the run played again to them (trace_check.h).
    std::shared_ptr<const RecordingPrint> print;

    // The recorded settings over `settings`, which keeps its plugin and limits.
    void applyTo(SimSettings& settings) const;
};

// Reads the trace at `path`; throws UnplayableTrace.
RecordedRun readRecordedRun(const std::string& path);

// Whether a run played from `run` went on to the recording's end, as it
// ended there (a person's run may end by the window, not by completing).
bool playedToItsEnd(const RecordedRun& run, const RunResult& result);

// Hands a recorded run's actions to a session frame by frame.
class RecordedActions {
public:
    explicit RecordedActions(const RecordedRun& run) : run_(run) {}
    // The actions of `frame`, frames taken in order from 0.
    const FrameActions& at(std::int64_t frame);

private:
    const RecordedRun& run_;
    FrameActions current_;
};

}  // namespace sim
