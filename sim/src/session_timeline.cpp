// A person's session kept as its actions by frame, and taken back to any earlier frame by playing them again from a fresh load.
#include "sim/session_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "sim/library_copies.h"

namespace sim {

namespace {

bool sameInput(const ControllerInput& a, const ControllerInput& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool samePage(const PageActions& a, const PageActions& b) {
    return a.shown == b.shown && a.down == b.down && std::memcmp(&a.pointer, &b.pointer, sizeof a.pointer) == 0;
}

// The C library's sequence as a process starts it: the standard makes it
// the one srand(1) gives. A run given no seed leaves rand() as it is, so a
// session played again from its start must find it as the first one did.
void seedAsTheRunDid(const SimSettings& settings) {
    if (!settings.seed) std::srand(1);
}

}  // namespace

SessionTimeline::SessionTimeline(const SimSettings& settings, SessionListeners listeners, TraceWriter* trace,
                                 const std::atomic<bool>* stop)
    : settings_(settings), listeners_(std::move(listeners)), trace_(trace), stop_(stop) {
    session_.emplace(settings_, listeners_, trace_, stop_);
}

void SessionTimeline::stepFrame(const FrameActions& given) {
    const std::int64_t frame = session_->frame();
    tracePositions_.resize(static_cast<std::size_t>(frame));
    tracePositions_.push_back(trace_ ? trace_->position() : std::nullopt);

    RecordedRun::Change change;
    change.rewoundFrom = std::exchange(rewoundFrom_, std::nullopt);
    change.reload = given.reload;
    change.typed = given.typed;
    if (!sameInput(given.drive, lastKept_.drive)) change.drive = given.drive;
    if (!samePage(given.page, lastKept_.page)) change.page = given.page;
    const bool changed = change.rewoundFrom || change.reload || !change.typed.empty() || change.drive || change.page;
    lastKept_.drive = given.drive;
    lastKept_.page = given.page;

    if (!change.rewoundFrom) {
        if (changed) kept_.changes[frame] = std::move(change);
        session_->stepFrame(given);
        return;
    }
    FrameActions marked = given;
    marked.rewoundFrom = change.rewoundFrom;
    kept_.changes[frame] = std::move(change);
    session_->stepFrame(marked);
}

std::optional<std::int64_t> SessionTimeline::shotStartFrame() const {
    const std::vector<DrillSession::ShotStart> starts = session_->shotStarts();
    if (starts.empty()) return std::nullopt;
    const bool stillToFire = !starts.back().fired && starts.size() >= 2;
    return starts[starts.size() - (stillToFire ? 2 : 1)].frame;
}

std::int64_t SessionTimeline::framesBack(double seconds) const {
    const auto frames = static_cast<std::int64_t>(std::llround(seconds * settings_.frameHz));
    return std::max<std::int64_t>(session_->frame() - frames, 0);
}

std::size_t SessionTimeline::loadsBefore(std::int64_t frame) const {
    std::size_t loads = 1;
    for (auto it = kept_.changes.begin(); it != kept_.changes.end() && it->first < frame; ++it) loads += it->second.reload;
    return loads;
}

void SessionTimeline::rewindTo(std::int64_t frame, Build build) {
    const std::int64_t from = session_->frame();
    frame = std::clamp<std::int64_t>(frame, 0, from);
    if (trace_ && !trace_->rewindable()) throw std::runtime_error("this run's trace cannot be taken back");

    LibraryCopies* libraries = settings_.libraries;
    if (build == Build::New && libraries != nullptr) {
        // Taken before anything is dropped: a library that cannot be copied
        // leaves the session as it is.
        LibraryCopies::Builds old = libraries->takeNewBuild();
        try {
            playAgain(frame, true);
        } catch (...) {
            libraries->restore(std::move(old));
            playAgain(from, true);
            throw;
        }
        libraries->forget(old);
    } else {
        if (libraries != nullptr) libraries->keepLoads(loadsBefore(frame));
        const bool traced = static_cast<std::size_t>(frame) < tracePositions_.size() &&
                            tracePositions_[static_cast<std::size_t>(frame)].has_value();
        // A frame before the drill's session line has no place in the trace
        // yet: the trace is written again from the start.
        playAgain(frame, trace_ != nullptr && !traced);
    }
    kept_.changes.erase(kept_.changes.lower_bound(frame), kept_.changes.end());
    tracePositions_.resize(static_cast<std::size_t>(frame));
    rewoundFrom_ = from;
}

// From a fresh load up to `frame`, on the actions kept. Unless the trace is
// to be written again from the start, the session plays unheard and untraced
// and takes the trace where it stood at `frame`.
void SessionTimeline::playAgain(std::int64_t frame, bool regenerate) {
    session_->abandon();
    session_.reset();
    if (trace_) {
        trace_->rewindTo(regenerate ? std::nullopt : tracePositions_[static_cast<std::size_t>(frame)]);
    }
    if (frameListeners_.keep) frameListeners_.keep(regenerate ? 0 : frame);

    seedAsTheRunDid(settings_);
    session_.emplace(settings_, SessionListeners{}, regenerate ? trace_ : nullptr, stop_);
    session_->startDrill();
    RecordedActions actions(kept_);
    lastKept_ = FrameActions{};
    while (session_->frame() < frame) {
        const FrameActions& played = actions.at(session_->frame());
        session_->stepFrame(played);
        lastKept_.drive = played.drive;
        lastKept_.page = played.page;
        if (regenerate && frameListeners_.framePlayed) frameListeners_.framePlayed(*session_);
    }
    session_->rejoin(trace_, listeners_);
}

}  // namespace sim
