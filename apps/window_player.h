#pragma once

// --play: a person at the play window drives the car, types into the host
// console, works the settings page, reloads the plugin and takes the
// session back (to face a shot again, a few seconds back, or on a new
// build); the window paces the frames and draws each one. The session is
// the same as any run's, and goes on from drill to drill until the person
// ends it. With --inputs and --at-shot the recording plays first, at
// simulation speed, up to just before that shot is fired, and then the
// person takes over.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/frame_player.h"
#include "apps/sim_options.h"
#include "play/play_window.h"
#include "sim/recorded_run.h"
#include "sim/trace_check.h"

namespace sim {
class LibraryCopies;
}

class WindowPlayer final : public FramePlayer {
public:
    WindowPlayer(std::unique_ptr<play::PlayWindow> window, std::string pluginPath);
    ~WindowPlayer() override;

    // Before the person: the recording's frames up to just before its shot
    // `shot` is fired. While they play, what the run writes is held to the
    // recording through `check` (may be null), and where the two part is
    // said at the hand-over.
    void playFirst(const sim::RecordedRun& recording, int shot, sim::TraceWriter* trace, const sim::TraceCheck* check);

    void prepare(sim::SimSettings& settings, sim::SessionListeners& listeners) override;
    void begin(sim::SessionTimeline& timeline) override;
    bool step(sim::SessionTimeline& timeline) override;
    std::string endedBy() const override { return window_->endedBy(); }

private:
    bool playRecordedFrame(sim::SessionTimeline& timeline);
    void handOver(sim::SessionTimeline& timeline);
    void rewind(sim::SessionTimeline& timeline, play::Rewind rewind, int times);
    void show(sim::DrillSession& session);

    std::unique_ptr<play::PlayWindow> window_;
    std::string pluginPath_;
    std::unique_ptr<sim::LibraryCopies> libraries_;
    std::vector<std::string> typedBeforeRewind_;  // lines typed in the frame a rewind took

    // The recording played first, while it lasts.
    const sim::RecordedRun* recording_ = nullptr;
    std::optional<sim::RecordedActions> recorded_;
    int handOverShot_ = 0;
    sim::TraceWriter* trace_ = nullptr;
    const sim::TraceCheck* check_ = nullptr;
};

// The player of --play, its window open (play_window_module.h); throws
// std::runtime_error saying why there is none.
std::unique_ptr<WindowPlayer> windowPlayerFor(const CliOptions& options, const std::atomic<bool>* stop);
