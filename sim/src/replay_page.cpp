#include "sim/replay_page.h"

#include <cmath>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/game_view.h"
#include "host/utf8_text.h"
#include "sim/field.h"
#include "sim/physics.h"
#include "sim/replay_assets.h"
#include "sim/view_camera.h"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kFormat = 1;

Json point(Vector v) { return Json::array({v.X, v.Y, v.Z}); }

// A float as JSON: a number, or null when it is none (JSON has no NaN).
Json number(float v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// Each frame's values as the difference from the frame before (the first
// from zero): a ball at rest is a run of zeros, one in flight a few digits.
Json deltas(const std::vector<std::int32_t>& values, std::size_t perFrame) {
    Json out = Json::array();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::int64_t before = i >= perFrame ? values[i - perFrame] : 0;
        out.push_back(static_cast<std::int64_t>(values[i]) - before);
    }
    return out;
}

// The frames where it was missing, as [first, end) ranges.
Json gaps(const std::vector<bool>& present) {
    Json out = Json::array();
    for (std::size_t i = 0; i < present.size();) {
        if (present[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < present.size() && !present[end]) ++end;
        out.push_back(Json::array({i, end}));
        i = end;
    }
    return out;
}

Json field() {
    Json zones = Json::array();
    for (const GoalZone& z : kZones) {
        zones.push_back({{"name", z.name}, {"minX", z.minX}, {"minZ", z.minZ}, {"maxX", z.maxX}, {"maxZ", z.maxZ}});
    }
    return {{"halfWidth", kFieldHalfWidth}, {"halfLength", kFieldHalfLength}, {"ceiling", kCeiling},
            {"goalLineY", kGoalLineY},      {"goalHalfWidth", kGoalHalfWidth}, {"goalHeight", kGoalHeight},
            {"goalDepth", kGoalDepth},      {"heldAreaFrontY", kHeldAreaFrontY}, {"zones", zones}};
}

Json hud(const ReplayRecorder& recording) {
    Json drawings = Json::array();
    for (const auto& drawing : recording.drawings()) {
        Json texts = Json::array();
        for (const auto& t : drawing) {
            texts.push_back({{"text", host::mendUtf8(t.text)},
                             {"x", number(t.position.X)},
                             {"y", number(t.position.Y)},
                             {"color", Json::array({number(t.color.R), number(t.color.G), number(t.color.B), number(t.color.A)})},
                             {"xScale", number(t.xScale)},
                             {"yScale", number(t.yScale)},
                             {"dropShadow", t.dropShadow}});
        }
        drawings.push_back(std::move(texts));
    }
    // The frames where the drawing changed, and to which.
    Json changes = Json::array();
    const auto& of = recording.drawingOfFrame();
    for (std::size_t i = 0; i < of.size(); ++i) {
        if (i == 0 || of[i] != of[i - 1]) changes.push_back(Json::array({i, of[i]}));
    }
    return {{"fontPixels", host::kCanvasFontPixels},
            {"width", host::kGameViewWidth},
            {"height", host::kGameViewHeight},
            {"drawings", drawings},
            {"changes", changes}};
}

// The frame whose clock first shows `ms` (frame n shows start + floor(n * 1000 / hz)).
std::int64_t frameAt(double ms, const RunResult& result, int hz) {
    const auto t = static_cast<std::int64_t>(std::llround(ms - result.clockStart));
    return t <= 0 ? 0 : (t * hz + 999) / 1000;
}

const char* outcomeOf(const ShotRecord& shot) {
    if (!shot.saved) return "goal";
    return shot.cleared ? "cleared" : "saved";
}

// The shots counted within the recorded frames (all of them, unless the
// recording ended at its limit).
Json shots(const RunResult& result, int hz, const ReplayRecorder& recording) {
    Json out = Json::array();
    for (const auto& shot : result.shots) {
        if (recording.framesCut() && frameAt(shot.countedAt, result, hz) >= recording.frames()) break;
        Json s;
        s["n"] = shot.number;
        s["zone"] = shot.zone >= 0 ? Json(kZones[static_cast<std::size_t>(shot.zone)].name) : Json(nullptr);
        s["fired"] = shot.fired;
        s["target"] = shot.fired ? point(shot.target) : Json(nullptr);
        s["speed"] = shot.fired ? number(shot.speed) : Json(nullptr);
        s["outcome"] = outcomeOf(shot);
        s["points"] = shot.points;
        s["firstTouchSeconds"] = shot.touchedAt ? Json((*shot.touchedAt - shot.firedAt) / 1000.0) : Json(nullptr);
        s["fireFrame"] = shot.fired ? Json(frameAt(shot.firedAt, result, hz)) : Json(nullptr);
        s["countFrame"] = frameAt(shot.countedAt, result, hz);
        out.push_back(std::move(s));
    }
    return out;
}

std::string cvar(const RunResult& result, std::string_view name) {
    for (const auto& [n, v] : result.cvars) {
        if (n == name) return v;
    }
    return {};
}

void replaceOnce(std::string& text, std::string_view marker, std::string_view with) {
    const auto at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), with);
}

}  // namespace

std::string replayData(const SimSettings& settings, const RunResult& result, const ReplayRecorder& recording,
                       const std::string& baseline) {
    Json data;
    data["format"] = kFormat;
    data["frameHz"] = settings.frameHz;
    data["frameCount"] = recording.frames();
    data["run"] = {{"seed", settings.seed ? Json(*settings.seed) : Json(nullptr)},
                   {"keeperSkill", settings.keeperSkill},
                   {"difficulty", host::mendUtf8(cvar(result, "vandrel_difficulty"))},
                   {"score", result.hud.score},
                   {"saves", result.hud.saves},
                   {"attempts", result.hud.attempts},
                   {"completed", result.end == RunEnd::Completed}};
    data["field"] = field();
    data["ballRadius"] = recording.ballRadius();
    data["carBox"] = {{"halfLength", kCarHalfLength}, {"halfWidth", kCarHalfWidth}, {"height", kCarHeight}};
    data["keeperCamera"] = {{"eye", point(kKeeperCamera.eye)},
                            {"lookAt", point(kKeeperCamera.lookAt)},
                            {"verticalFovDegrees", kKeeperCamera.verticalFovDegrees},
                            {"nearestDepth", kNearestDepth}};
    data["ball"] = {{"deltas", deltas(recording.ball(), 3)}, {"absent", gaps(recording.ballPresent())}};
    data["car"] = {{"deltas", deltas(recording.car(), 6)}, {"absent", gaps(recording.carPresent())}};
    data["hud"] = hud(recording);
    data["shots"] = shots(result, settings.frameHz, recording);
    // Only a recording cut at its limit says so: a whole one's bytes stay as they were.
    if (recording.limitReached()) {
        data["limitReached"] = {
            {"limitBytes", recording.limitBytes()},
            {"hudHeldFrom", recording.hudHeldFrom() ? Json(*recording.hudHeldFrom()) : Json(nullptr)},
            {"framesCut", recording.framesCut()}};
    }
    if (!baseline.empty()) data["baseline"] = Json::parse(baseline);
    // Outside text was mended above (host/utf8_text.h), so the strict dump
    // cannot meet a byte that is not UTF-8.
    return data.dump();
}

std::string scriptSafe(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '<') {
            out += "\\u003c";
        } else if (c == '>') {
            out += "\\u003e";
        } else if (c == '&') {
            out += "\\u0026";
        } else if (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' && (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
            out += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string replayPage(const SimSettings& settings, const RunResult& result, const ReplayRecorder& recording,
                       const std::string& baseline) {
    std::string page(replay_assets::text(replay_assets::replay_html));
    replaceOnce(page, "/*{{style}}*/", replay_assets::text(replay_assets::replay_css));
    std::string script = std::string(replay_assets::text(replay_assets::projection_js)) + "\n" +
                         std::string(replay_assets::text(replay_assets::replay_js));
    // The note of a cut recording comes only with one, so a whole run's page
    // keeps its bytes.
    if (recording.limitReached()) script += "\n" + std::string(replay_assets::text(replay_assets::limit_note_js));
    replaceOnce(page, "/*{{script}}*/", script);
    // The data last: what the plugin drew may look like a marker.
    replaceOnce(page, "{{data}}", scriptSafe(replayData(settings, result, recording, baseline)));
    return page;
}

}  // namespace sim
