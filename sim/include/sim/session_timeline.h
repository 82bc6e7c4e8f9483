#pragma once

// A person's session that can be taken back to any earlier frame of its own.
//
// A session, the plugin's own state included, is a function of its settings
// and of the actions that reached the plugin frame by frame. So the
// timeline keeps those actions as they are played, and a rewind to frame F
// drops the session, loads the library afresh (each load the build it had,
// or, asked for, the library as it is now), and plays the kept actions of
// frames 0 to F - 1 again at simulation speed, with no snapshot of the
// plugin's memory. What the run leaves behind is its final timeline: the
// trace is cut back to where it stood at frame F (or, for a new build,
// written again from the start), the page's frames after F are dropped,
// and frame F's first line marks the rewind ("rewind", from the frame the
// abandoned branch had reached), so the trace still plays again to the byte.
//
//   SessionTimeline timeline(settings, listeners, trace, stop);
//   timeline.startDrill();
//   timeline.stepFrame(actions);                 // a person's frame, kept
//   timeline.rewindTo(*timeline.shotStartFrame(), Build::Same);
//   timeline.session();                          // the session now

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/drill_session.h"
#include "sim/frame_actions.h"
#include "sim/recorded_run.h"

namespace sim {

class SessionTimeline {
public:
    // Loads, as DrillSession does (and throws as it does).
    SessionTimeline(const SimSettings& settings, SessionListeners listeners, TraceWriter* trace,
                    const std::atomic<bool>* stop);

    DrillSession& session() { return *session_; }
    void startDrill() { session_->startDrill(); }

    // A frame with the keeper bot driving: nothing to keep, no rewinds.
    void stepFrame() { session_->stepFrame(); }
    // A frame of a person's (or a recording's) actions, kept to be played
    // again; the first frame after a rewind marks it.
    void stepFrame(const FrameActions& actions);

    // The frame to go back to to face a shot again: the start of the shot
    // in progress once it has been fired, or of the one before while it
    // has not (so pressing again goes further back). None before any shot.
    std::optional<std::int64_t> shotStartFrame() const;
    // `seconds` of simulated time before now, and never before frame 0.
    std::int64_t framesBack(double seconds) const;

    enum class Build {
        Same,  // each load the build it had: the same session, taken back
        New,   // every load the library as it is now: the same inputs on a new build
    };
    // Takes the session back to `frame` (at most the frame it is at). For a
    // new build whose library does not load, the session is put back where
    // it was, on its own builds, and std::runtime_error says why.
    void rewindTo(std::int64_t frame, Build build);

    // Called after every frame played again in a rewind, so what a run
    // takes frame by frame (the page) can take them again; and first with
    // the frames to keep of what it took.
    struct Listeners {
        std::function<void(std::int64_t framesKept)> keep;
        std::function<void(DrillSession& session)> framePlayed;
    };
    void listen(Listeners listeners) { frameListeners_ = std::move(listeners); }

private:
    void playAgain(std::int64_t frame, bool regenerate);
    std::size_t loadsBefore(std::int64_t frame) const;

    SimSettings settings_;
    SessionListeners listeners_;
    TraceWriter* trace_;
    const std::atomic<bool>* stop_;
    Listeners frameListeners_;
    std::optional<DrillSession> session_;

    // The actions kept: what changed, by frame, as a recorded run holds them.
    RecordedRun kept_;
    FrameActions lastKept_;  // the drive and the page as last kept
    // Where the trace stood at the start of each frame played.
    std::vector<std::optional<std::uint64_t>> tracePositions_;
    std::optional<std::int64_t> rewoundFrom_;  // marked on the next frame
};

}  // namespace sim
