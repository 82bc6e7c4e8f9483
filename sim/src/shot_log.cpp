// Each drill and shot read from the journal: the start line, the fired shot and its logged speed, the first touch, the HUD's counts, and how each drill ended.
#include "sim/shot_log.h"

#include <algorithm>

#include "host/drawables.h"
#include "host/host.h"
#include "sim/field.h"
#include "sim/hud_text.h"
#include "sim/start_commands.h"

namespace sim {

namespace {

using host::Call;

const std::string_view* textArg(const host::JournalRecord& record, std::size_t index) {
    if (record.args.size() <= index) return nullptr;
    return std::get_if<std::string_view>(&record.args[index]);
}

Vector vectorArg(const host::JournalRecord& record, std::size_t index) {
    if (record.args.size() <= index) return {};
    const auto* v = std::get_if<Vector>(&record.args[index]);
    return v ? *v : Vector{};
}

}  // namespace

void ShotLog::observe(const host::JournalRecord& record) {
    if (record.fire()) {
        inDrawable_ = record.call == Call::Drawable;
        if (inDrawable_) newDrawing_ = true;
        const std::string_view* name = textArg(record, 0);
        if (record.call == Call::Hook && name && *name == kBallHitFunction && inFlight_ && !inFlight_->touchedAt) {
            inFlight_->touchedAt = record.t;
        }
        // The host calls the exit command's notifier and the unload; what
        // the plugin does then is its own affair.
        if (record.call == Call::Notifier && name && *name == kExitCommand) endDrill(record.t, DrillEnd::Exited);
        if (record.call == Call::Unload) endDrill(record.t, DrillEnd::Unloaded);
        return;
    }
    switch (record.call) {
        case Call::CvarManagerLog:
            if (const std::string_view* text = textArg(record, 0); text && text->starts_with(kSpeedLinePrefix)) {
                lastSpeedLine_ = wholeNumber<long long>(text->substr(kSpeedLinePrefix.size()));
                if (stagings_.size() == 2) stagings_.erase(stagings_.begin());
                stagings_.push_back(Staging{record.t, hud_.attempts + 1, false});
            } else if (text && *text == kDrillStartLine) {
                startDrill(record.t);
            }
            break;
        case Call::ServerGenerateShot: {
            ShotRecord shot;
            shot.fired = true;
            shot.start = vectorArg(record, 0);
            shot.target = vectorArg(record, 1);
            if (record.args.size() > 2) {
                if (const auto* speed = std::get_if<float>(&record.args[2])) shot.speed = *speed;
            }
            if (record.ret) {
                if (const auto* velocity = std::get_if<Vector>(&*record.ret)) shot.velocity = *velocity;
            }
            shot.zone = zoneOf(shot.target);
            shot.loggedSpeed = lastSpeedLine_;
            shot.firedAt = record.t;
            lastSpeedLine_.reset();
            inFlight_ = shot;
            if (!stagings_.empty()) stagings_.back().fired = true;
            break;
        }
        case Call::BallDoExplode:
            if (inFlight_) inFlight_->exploded = true;
            break;
        case Call::CanvasDrawString:
            if (const std::string_view* text = textArg(record, 0); text && inDrawable_) readHudText(record.t, *text);
            break;
        default: break;
    }
}

void ShotLog::readHudText(double t, std::string_view text) {
    // A drawable that draws nothing leaves the latest drawing as it was.
    if (newDrawing_) drawnCount_ = 0;
    newDrawing_ = false;
    // Kept as the canvas keeps it, up to its bound; every text is read.
    const HudLine line =
        drawnCount_ < host::kMostCanvasTexts ? drawnText(drawnCount_++, text).line : readHudLine(text);
    if (line.kind == HudLine::Kind::Score) {
        pendingScore_ = line.score;
    } else if (line.kind == HudLine::Kind::Counts) {
        count(t, line.attempts, line.saves, pendingScore_);
    } else if (line.kind == HudLine::Kind::Completed) {
        if (!completedAt_) completedAt_ = t;
        if (DrillRecord* drill = drillUnderWay()) {
            drill->completedAt = t;
            endDrill(t, DrillEnd::Completed);
        }
    }
}

const ShotLog::DrawnText& ShotLog::drawnText(std::size_t at, std::string_view text) {
    if (at == drawn_.size()) drawn_.emplace_back();
    DrawnText& place = drawn_[at];
    if (!place.whole || place.shown != text) {
        place.shown = host::canvasText(std::string(text));
        place.line = readHudLine(text);
        place.whole = place.shown.size() == text.size();
    }
    return place;
}

HudReading ShotLog::hud() const {
    HudReading reading = hud_;
    for (std::size_t i = 0; i < drawnCount_; ++i) reading.texts.push_back(drawn_[i].shown);
    return reading;
}

void ShotLog::startDrill(double t) {
    endDrill(t, DrillEnd::Restarted);
    // The new drill's HUD counts from nothing, whatever the last drawing showed.
    hud_.saves = 0;
    hud_.attempts = 0;
    hud_.score = 0;
    pendingScore_ = 0;
    openDrill(t);
}

void ShotLog::openDrill(double t) {
    if (drills_.size() == kMostDrills) {
        ++drillsLeftOut_;
        leftOut_ = true;
        return;
    }
    DrillRecord drill;
    drill.number = static_cast<int>(drills_.size()) + 1;
    drill.startedAt = t;
    drills_.push_back(std::move(drill));
    drillUnderWay_ = true;
}

void ShotLog::endDrill(double t, DrillEnd end) {
    DrillRecord* drill = drillUnderWay();
    inFlight_.reset();
    leftOut_ = false;
    if (drill == nullptr) return;
    drill->endedAt = t;
    drill->end = end;
    drillUnderWay_ = false;
}

void ShotLog::count(double t, int attempts, int saves, int score) {
    if (attempts < hud_.attempts) {
        // The HUD counts from nothing again without a start line: a new run
        // of a plugin that logs none, whose counts begin again.
        endDrill(t, DrillEnd::Restarted);
        hud_.saves = 0;
        hud_.attempts = 0;
        hud_.score = 0;
    }
    // A plugin that counts shots without logging the start line still has
    // them reported, in a drill that starts with its first count.
    if (attempts > hud_.attempts && !drillUnderWay_ && !leftOut_) openDrill(t);
    DrillRecord* drill = drillUnderWay();
    // A drill counts its shots one at a time; a HUD that jumps far ahead, or
    // starts again and again, is recorded up to kMostShots shots in all.
    const auto room = drill ? static_cast<long long>(kMostShots - shotsRecorded_) : 0LL;
    const int last = static_cast<int>(std::min<long long>(attempts, hud_.attempts + room));
    shotsLeftOut_ += static_cast<long long>(attempts) - std::max(last, hud_.attempts);
    for (int n = hud_.attempts + 1; n <= last; ++n) {
        ShotRecord shot = inFlight_ && n == hud_.attempts + 1 ? *inFlight_ : ShotRecord{};
        if (n == hud_.attempts + 1) inFlight_.reset();
        shot.drill = drill->number;
        shot.number = n;
        shot.saved = saves > hud_.saves;
        shot.points = static_cast<long long>(score) - hud_.score;
        shot.countedAt = t;
        drill->shots.push_back(shot);
        ++shotsRecorded_;
        if (listener_) listener_(shot);
    }
    hud_.attempts = attempts;
    hud_.saves = saves;
    hud_.score = score;
    if (drill) {
        drill->attempts = attempts;
        drill->saves = saves;
        drill->score = score;
    }
}

}  // namespace sim
