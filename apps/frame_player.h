#pragma once

// Who plays a run's frames besides the plugin: the keeper bot (a plain run),
// a person at the play window (--play), or a recorded run played again
// (--inputs). The program's loop is the same for all three; each player sets
// up the session it needs and steps its frames.

#include <string>

#include "sim/drill_session.h"
#include "sim/session_timeline.h"
#include "sim/simulation.h"

class FramePlayer {
public:
    virtual ~FramePlayer() = default;
    // Before the load: what the session needs of this player.
    virtual void prepare(sim::SimSettings& settings, sim::SessionListeners& listeners) {
        (void)settings;
        (void)listeners;
    }
    // After the load and the start of the drill.
    virtual void begin(sim::SessionTimeline& timeline) { (void)timeline; }
    // One frame (a player that takes the session back plays the frame it
    // rejoined); false once the player has ended the run (endedBy() says how).
    virtual bool step(sim::SessionTimeline& timeline) = 0;
    // What ended the run early ("window closed"), if the player did.
    virtual std::string endedBy() const { return {}; }
};

// The keeper bot drives; nothing else happens at the host.
class BotPlayer final : public FramePlayer {
public:
    bool step(sim::SessionTimeline& timeline) override {
        timeline.stepFrame();
        return true;
    }
};
