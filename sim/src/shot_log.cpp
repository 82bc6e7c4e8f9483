#include "sim/shot_log.h"

#include <algorithm>

#include "host/drawables.h"
#include "host/host.h"
#include "sim/field.h"
#include "sim/hud_text.h"

namespace sim {

namespace {

const std::string* textArg(const host::JournalEntry& entry, std::size_t index) {
    if (entry.args.size() <= index) return nullptr;
    return std::get_if<std::string>(&entry.args[index]);
}

Vector vectorArg(const host::JournalEntry& entry, std::size_t index) {
    if (entry.args.size() <= index) return {};
    const auto* v = std::get_if<Vector>(&entry.args[index]);
    return v ? *v : Vector{};
}

}  // namespace

void ShotLog::observe(const host::JournalEntry& entry) {
    if (entry.fire) {
        inDrawable_ = entry.name == "drawable";
        if (inDrawable_) newDrawing_ = true;
        const std::string* hook = textArg(entry, 0);
        if (entry.name == "hook" && hook && *hook == kBallHitFunction && inFlight_ && !inFlight_->touchedAt) {
            inFlight_->touchedAt = entry.t;
        }
        return;
    }
    if (entry.name == "CVarManagerWrapper::log") {
        const std::string* text = textArg(entry, 0);
        if (text && text->starts_with(kSpeedLinePrefix)) {
            lastSpeedLine_ = wholeNumber<long long>(std::string_view(*text).substr(kSpeedLinePrefix.size()));
        }
    } else if (entry.name == "ServerWrapper::GenerateShot") {
        ShotRecord shot;
        shot.fired = true;
        shot.start = vectorArg(entry, 0);
        shot.target = vectorArg(entry, 1);
        if (entry.args.size() > 2) {
            if (const auto* speed = std::get_if<float>(&entry.args[2])) shot.speed = *speed;
        }
        if (entry.ret) {
            if (const auto* velocity = std::get_if<Vector>(&*entry.ret)) shot.velocity = *velocity;
        }
        shot.zone = zoneOf(shot.target);
        shot.loggedSpeed = lastSpeedLine_;
        shot.firedAt = entry.t;
        lastSpeedLine_.reset();
        inFlight_ = shot;
    } else if (entry.name == "BallWrapper::DoExplode") {
        if (inFlight_) inFlight_->exploded = true;
    } else if (entry.name == "CanvasWrapper::DrawString" && inDrawable_) {
        if (const std::string* text = textArg(entry, 0)) readHudText(entry, *text);
    }
}

void ShotLog::readHudText(const host::JournalEntry& entry, const std::string& text) {
    // A drawable that draws nothing leaves the latest drawing as it was.
    if (newDrawing_) hud_.texts.clear();
    newDrawing_ = false;
    // As the canvas keeps it.
    if (hud_.texts.size() < host::kMostCanvasTexts) hud_.texts.push_back(host::canvasText(text));
    const HudLine line = readHudLine(text);
    if (line.kind == HudLine::Kind::Score) {
        pendingScore_ = line.score;
    } else if (line.kind == HudLine::Kind::Counts) {
        count(entry.t, line.attempts, line.saves, pendingScore_);
    } else if (line.kind == HudLine::Kind::Completed && !hud_.completedAt) {
        hud_.completedAt = entry.t;
    }
}

void ShotLog::count(double t, int attempts, int saves, int score) {
    if (attempts < hud_.attempts) {
        // A new run started: its counts begin again.
        hud_.saves = 0;
        hud_.attempts = 0;
        hud_.score = 0;
    }
    // A drill counts its shots one at a time; a HUD that jumps far ahead, or
    // starts again and again, is recorded up to kMostShots shots in all.
    const auto room = static_cast<long long>(kMostShots - shots_.size());
    const int last = static_cast<int>(std::min<long long>(attempts, hud_.attempts + room));
    shotsLeftOut_ += static_cast<long long>(attempts) - std::max(last, hud_.attempts);
    for (int n = hud_.attempts + 1; n <= last; ++n) {
        ShotRecord shot = inFlight_ && n == hud_.attempts + 1 ? *inFlight_ : ShotRecord{};
        if (n == hud_.attempts + 1) inFlight_.reset();
        shot.number = n;
        shot.saved = saves > hud_.saves;
        shot.points = static_cast<long long>(score) - hud_.score;
        shot.countedAt = t;
        shots_.push_back(shot);
        if (listener_) listener_(shot);
    }
    hud_.attempts = attempts;
    hud_.saves = saves;
    hud_.score = score;
}

}  // namespace sim
