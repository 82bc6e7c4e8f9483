// The replay page's data from a run's recording, numbers written compactly as text, and the page built around it.
//
// Index of this file:
//   [SECTION] JSON values
//   [SECTION] Numbers written as text
//   [SECTION] Field and HUD
//   [SECTION] Shots and settings
//   [SECTION] The data document
//   [SECTION] Script-safe text
//   [SECTION] The page
#include "sim/replay_page.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/game_view.h"
#include "host/utf8_text.h"
#include "sim/field.h"
#include "sim/float_text.h"
#include "sim/physics.h"
#include "sim/replay_assets.h"
#include "sim/view_camera.h"

namespace sim {

namespace {

// ---------------------------------------------------------------- [SECTION] JSON values
using Json = nlohmann::ordered_json;

constexpr int kFormat = 2;

Json point(Vector v) { return Json::array({v.X, v.Y, v.Z}); }

// A float as JSON: a number, or null when it is none (JSON has no NaN).
Json number(float v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// ---------------------------------------------------------------- [SECTION] Numbers written as text
// The page's bulk is whole numbers, nine a frame: they are written as text
// here, as the JSON library would write them, without a JSON value each, and
// straight into the page's string: room is made for the most they can take
// and then cut back to what was written.
char* openRoom(std::string& out, std::size_t bytes) {
    const std::size_t size = out.size();
    out.resize(size + bytes);
    return out.data() + size;
}

void closeRoom(std::string& out, const char* end) { out.resize(static_cast<std::size_t>(end - out.data())); }

// A difference of two int32s and the comma before it, at most: ",-4294967295".
constexpr std::size_t kDeltaRoom = 12;
// The numbers are written a block at a time, so that the room made beyond
// what they take stays small however long the recording.
constexpr std::size_t kBlock = 4096;

// Each frame's values as the difference from the frame before (the first
// from zero): a ball at rest is a run of zeros, one in flight a few digits.
void appendDeltas(std::string& out, const std::vector<std::int32_t>& values, std::size_t perFrame) {
    out += '[';
    for (std::size_t start = 0; start < values.size(); start += kBlock) {
        const std::size_t end = std::min(values.size(), start + kBlock);
        char* at = openRoom(out, (end - start) * kDeltaRoom);
        for (std::size_t i = start; i < end; ++i) {
            if (i > 0) *at++ = ',';
            const std::int64_t before = i >= perFrame ? values[i - perFrame] : 0;
            const std::int64_t delta = static_cast<std::int64_t>(values[i]) - before;
            // Most frames move a value by less than a unit: one digit.
            if (delta >= 0 && delta < 10) {
                *at++ = static_cast<char>('0' + delta);
            } else {
                at = writeInteger(at, delta);
            }
        }
        closeRoom(out, at);
    }
    out += ']';
}

// [[first,second],...] of the pairs `each` gives, in order.
template <typename EachPair>
void appendPairs(std::string& out, EachPair&& each) {
    out += '[';
    bool first = true;
    each([&](std::int64_t a, std::int64_t b) {
        char* at = openRoom(out, 4 + 2 * kMaxNumberText);
        if (!first) *at++ = ',';
        first = false;
        *at++ = '[';
        at = writeInteger(at, a);
        *at++ = ',';
        at = writeInteger(at, b);
        *at++ = ']';
        closeRoom(out, at);
    });
    out += ']';
}

// The frames where it was missing, as [first, end) ranges.
void appendGaps(std::string& out, const std::vector<bool>& present) {
    appendPairs(out, [&](auto&& pair) {
        for (std::size_t i = 0; i < present.size();) {
            if (present[i]) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < present.size() && !present[end]) ++end;
            pair(static_cast<std::int64_t>(i), static_cast<std::int64_t>(end));
            i = end;
        }
    });
}

// {"deltas":[...],"absent":[...]}
void appendTrack(std::string& out, const std::vector<std::int32_t>& values, std::size_t perFrame,
                 const std::vector<bool>& present) {
    out += "{\"deltas\":";
    appendDeltas(out, values, perFrame);
    out += ",\"absent\":";
    appendGaps(out, present);
    out += '}';
}

// ---------------------------------------------------------------- [SECTION] Field and HUD
Json field() {
    Json zones = Json::array();
    for (const GoalZone& z : kZones) {
        zones.push_back({{"name", z.name}, {"minX", z.minX}, {"minZ", z.minZ}, {"maxX", z.maxX}, {"maxZ", z.maxZ}});
    }
    return {{"halfWidth", kFieldHalfWidth}, {"halfLength", kFieldHalfLength}, {"ceiling", kCeiling},
            {"goalLineY", kGoalLineY},      {"goalHalfWidth", kGoalHalfWidth}, {"goalHeight", kGoalHeight},
            {"goalDepth", kGoalDepth},      {"heldAreaFrontY", kHeldAreaFrontY}, {"zones", zones}};
}

Json drawings(const ReplayRecorder& recording) {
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
    return drawings;
}

void appendHud(std::string& out, const ReplayRecorder& recording) {
    // The sizes as the library writes them: the font's is a float (13.0).
    out += "{\"fontPixels\":";
    out += Json(host::kCanvasFontPixels).dump();
    out += ",\"width\":";
    out += Json(host::kGameViewWidth).dump();
    out += ",\"height\":";
    out += Json(host::kGameViewHeight).dump();
    out += ",\"drawings\":";
    out += drawings(recording).dump();
    // The frames where the drawing changed, and to which.
    out += ",\"changes\":";
    const auto& of = recording.drawingOfFrame();
    appendPairs(out, [&](auto&& pair) {
        for (std::size_t i = 0; i < of.size(); ++i) {
            if (i == 0 || of[i] != of[i - 1]) pair(static_cast<std::int64_t>(i), of[i]);
        }
    });
    out += '}';
}

// ---------------------------------------------------------------- [SECTION] Shots and settings
// The frame whose clock first shows `ms` (frame n shows start + floor(n * 1000 / hz)).
std::int64_t frameAt(double ms, const RunResult& result, int hz) {
    const auto t = static_cast<std::int64_t>(std::llround(ms - result.clockStart));
    return t <= 0 ? 0 : (t * hz + 999) / 1000;
}

const char* outcomeOf(const ShotRecord& shot) {
    if (!shot.saved) return "goal";
    return shot.cleared ? "cleared" : "saved";
}

Json shotJson(const ShotRecord& shot, const RunResult& result, int hz) {
    Json s;
    s["drill"] = shot.drill;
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
    return s;
}

// The shots counted within the recorded frames (all of them, unless the
// recording ended at its limit).
Json shots(const RunResult& result, int hz, const ReplayRecorder& recording) {
    Json out = Json::array();
    for (const DrillRecord& drill : result.drills) {
        for (const auto& shot : drill.shots) {
            if (recording.framesCut() && frameAt(shot.countedAt, result, hz) >= recording.frames()) return out;
            out.push_back(shotJson(shot, result, hz));
        }
    }
    return out;
}

// Each drill of the session with the frames it ran over and its HUD's counts.
Json drills(const RunResult& result, int hz) {
    Json out = Json::array();
    for (const DrillRecord& drill : result.drills) {
        out.push_back({{"n", drill.number},
                       {"end", drillEndWord(drill.end)},
                       {"startFrame", frameAt(drill.startedAt, result, hz)},
                       {"endFrame", frameAt(drill.endedAt, result, hz)},
                       {"score", drill.score},
                       {"saves", drill.saves},
                       {"attempts", drill.attempts}});
    }
    return out;
}

std::string cvar(const RunResult& result, std::string_view name) {
    for (const auto& [n, v] : result.cvars) {
        if (n == name) return v;
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] The data document
// The document is written key by key in its order; the small parts are JSON
// values dumped as the library dumps them, the bulk (positions, gaps, HUD
// changes) is written as text straight away. Compact JSON is the same text
// either way: a member is "key":value, members and elements are separated by
// a comma and nothing else.
std::string replayData(const SimSettings& settings, const RunResult& result, const ReplayRecorder& recording,
                       const std::string& baseline) {
    std::string out;
    // Nine numbers a frame of a few digits each, and the rest.
    out.reserve(static_cast<std::size_t>(recording.frames()) * 9 * 3 + 16384);
    bool first = true;
    const auto key = [&](std::string_view name) {
        out += first ? "{\"" : ",\"";
        first = false;
        out += name;
        out += "\":";
    };
    const auto member = [&](std::string_view name, const Json& value) {
        key(name);
        out += value.dump();
    };
    // The run's line on the page tells of its last drill, the only one of a bot's run.
    const DrillRecord last = result.drills.empty() ? DrillRecord{} : result.drills.back();
    member("format", kFormat);
    member("frameHz", settings.frameHz);
    member("frameCount", recording.frames());
    member("run", {{"seed", settings.seed ? Json(*settings.seed) : Json(nullptr)},
                   {"keeperSkill", settings.keeperSkill},
                   {"difficulty", host::mendUtf8(cvar(result, "vandrel_difficulty"))},
                   {"score", last.score},
                   {"saves", last.saves},
                   {"attempts", last.attempts},
                   {"completed", last.end == DrillEnd::Completed}});
    member("field", field());
    member("ballRadius", recording.ballRadius());
    member("carBox", {{"halfLength", kCarHalfLength}, {"halfWidth", kCarHalfWidth}, {"height", kCarHeight}});
    member("keeperCamera", {{"eye", point(kKeeperCamera.eye)},
                            {"lookAt", point(kKeeperCamera.lookAt)},
                            {"verticalFovDegrees", kKeeperCamera.verticalFovDegrees},
                            {"nearestDepth", kNearestDepth}});
    key("ball");
    appendTrack(out, recording.ball(), 3, recording.ballPresent());
    key("car");
    appendTrack(out, recording.car(), 6, recording.carPresent());
    key("hud");
    appendHud(out, recording);
    member("drills", drills(result, settings.frameHz));
    member("shots", shots(result, settings.frameHz, recording));
    // Only a recording cut at its limit says so: a whole one's bytes stay as they were.
    if (recording.limitReached()) {
        member("limitReached",
               {{"limitBytes", recording.limitBytes()},
                {"hudHeldFrom", recording.hudHeldFrom() ? Json(*recording.hudHeldFrom()) : Json(nullptr)},
                {"framesCut", recording.framesCut()}});
    }
    // Outside text was mended above (host/utf8_text.h), so the strict dumps
    // cannot meet a byte that is not UTF-8.
    if (!baseline.empty()) member("baseline", Json::parse(baseline));
    out += '}';
    return out;
}

// ---------------------------------------------------------------- [SECTION] Script-safe text
namespace {

// The bytes that may start something to escape; the page's data is mostly
// digits and punctuation, which are passed over eight bytes at a time.
struct ScriptBytes {
    bool special[256];
    constexpr ScriptBytes() : special() {
        for (unsigned char c : {'<', '>', '&', '\xE2'}) special[c] = true;
    }
};
constexpr ScriptBytes kScriptBytes;

constexpr bool mayHoldSpecial(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const auto anyZero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    return (anyZero(word ^ ('<' * kOnes)) | anyZero(word ^ ('>' * kOnes)) | anyZero(word ^ ('&' * kOnes)) |
            anyZero(word ^ (0xE2 * kOnes))) != 0;
}

// Where the next byte that may need escaping is, from `from` on; the size when none.
std::size_t nextSpecial(const std::string& text, std::size_t from) {
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (mayHoldSpecial(word)) break;
    }
    while (i < text.size() && !kScriptBytes.special[static_cast<unsigned char>(text[i])]) ++i;
    return i;
}

// scriptSafe(json) appended to `out`.
void appendScriptSafe(std::string& out, const std::string& json) {
    std::size_t copied = 0;  // json before this is in out
    for (std::size_t i = nextSpecial(json, 0); i < json.size(); i = nextSpecial(json, i + 1)) {
        const char c = json[i];
        std::string_view escaped;
        std::size_t length = 1;
        if (c == '<') {
            escaped = "\\u003c";
        } else if (c == '>') {
            escaped = "\\u003e";
        } else if (c == '&') {
            escaped = "\\u0026";
        } else if (i + 2 < json.size() && json[i + 1] == '\x80' && (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
            escaped = json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            length = 3;
        } else {
            continue;
        }
        out.append(json, copied, i - copied);
        out += escaped;
        i += length - 1;
        copied = i + 1;
    }
    out.append(json, copied);
}

}  // namespace

std::string scriptSafe(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    appendScriptSafe(out, json);
    return out;
}

// ---------------------------------------------------------------- [SECTION] The page
namespace {

constexpr std::string_view kDataMarker = "{{data}}";

void replaceOnce(std::string& text, std::string_view marker, std::string_view with) {
    const auto at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), with);
}

}  // namespace

std::string replayPage(const SimSettings& settings, const RunResult& result, const ReplayRecorder& recording,
                       const std::string& baseline) {
    std::string page(replay_assets::text(replay_assets::replay_html));
    replaceOnce(page, "/*{{style}}*/", replay_assets::text(replay_assets::replay_css));
    replaceOnce(page, "{{scene}}", scriptSafe(replaySceneJson()));
    std::string script = std::string(replay_assets::text(replay_assets::projection_js)) + "\n" +
                         std::string(replay_assets::text(replay_assets::replay_js));
    // The note of a cut recording comes only with one, so a whole run's page
    // keeps its bytes.
    if (recording.limitReached()) script += "\n" + std::string(replay_assets::text(replay_assets::limit_note_js));
    replaceOnce(page, "/*{{script}}*/", script);
    // The data last: what the plugin drew may look like a marker. It is
    // made safe straight into the page, which is made once at its size.
    const std::size_t at = page.find(kDataMarker);
    if (at == std::string::npos) return page;
    const std::string data = replayData(settings, result, recording, baseline);
    std::string whole;
    whole.reserve(page.size() + data.size() + data.size() / 64);
    whole.append(page, 0, at);
    appendScriptSafe(whole, data);
    whole.append(page, at + kDataMarker.size());
    return whole;
}

}  // namespace sim
