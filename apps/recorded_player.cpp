// A recorded run's actions handed to the session frame by frame, and its end where the recording ended.
#include "apps/recorded_player.h"

#include "apps/headless_page.h"

void RecordedPlayer::prepare(sim::SimSettings& settings, sim::SessionListeners&) {
    run_.applyTo(settings);
    settings.pageScreens = headlessPageScreens();
}

void RecordedPlayer::begin(sim::SessionTimeline& timeline) {
    timeline.session().endAt(run_.frames, run_.end, run_.stoppedBy);
}

// Straight to the session: a run played again is never taken back, so its
// actions need not be kept.
bool RecordedPlayer::step(sim::SessionTimeline& timeline) {
    sim::DrillSession& session = timeline.session();
    session.stepFrame(actions_.at(session.frame()));
    played_ = session.frame();
    return true;
}

std::string RecordedPlayer::endedBy() const {
    return played_ >= run_.frames && run_.end == sim::RunEnd::Interrupted ? run_.stoppedBy : std::string();
}
