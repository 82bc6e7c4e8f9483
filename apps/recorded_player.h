#pragma once

// --inputs: a recorded run played again, without a window and without the
// keeper bot. The recording's settings were put in place before the load;
// each frame gets the actions recorded for it, and the run ends after the
// frames the recording had, as it ended. What the run writes to its trace is
// held to the recording byte for byte (sim/trace_check.h), except under
// --compare, where an older build is meant to differ.

#include "apps/frame_player.h"
#include "sim/recorded_run.h"

class RecordedPlayer final : public FramePlayer {
public:
    explicit RecordedPlayer(const sim::RecordedRun& run) : run_(run), actions_(run) {}

    void prepare(sim::SimSettings& settings, sim::SessionListeners& listeners) override;
    void begin(sim::SessionTimeline& timeline) override;
    bool step(sim::SessionTimeline& timeline) override;
    // The recording's own end, once every frame it had is played.
    std::string endedBy() const override;

private:
    const sim::RecordedRun& run_;
    sim::RecordedActions actions_;
    std::int64_t played_ = 0;
};
