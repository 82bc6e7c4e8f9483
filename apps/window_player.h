#pragma once

// --play: a person at the play window drives the car, types into the host
// console, works the settings page and reloads the plugin; the window paces
// the frames and draws each one. The session is the same as any run's, and
// goes on from drill to drill until the person ends it.

#include <atomic>
#include <memory>
#include <string>

#include "apps/frame_player.h"
#include "apps/sim_options.h"
#include "play/play_window.h"

class WindowPlayer final : public FramePlayer {
public:
    explicit WindowPlayer(std::unique_ptr<play::PlayWindow> window);

    void prepare(sim::SimSettings& settings, sim::SessionListeners& listeners) override;
    bool step(sim::DrillSession& session) override;
    std::string endedBy() const override { return window_->endedBy(); }

private:
    std::unique_ptr<play::PlayWindow> window_;
};

// The player of --play, its window open (play_window_module.h); throws
// std::runtime_error saying why there is none.
std::unique_ptr<FramePlayer> windowPlayerFor(const CliOptions& options, const std::atomic<bool>* stop);
