// Writing summary.json from a run's settings and result, drill by drill, with outside text mended into valid UTF-8.
#include "sim/summary.h"

#include <nlohmann/json.hpp>

#include "host/utf8_text.h"
#include "host/world.h"
#include "sim/field.h"
#include "sim/setting_table.h"
#include "sim/tally.h"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

// Outside text (the commands run, the texts the plugin drew) under the one
// rule for bytes that are not UTF-8, which the JSON library would refuse.
Json text(const std::string& value) { return host::mendUtf8(value); }

// Starts as an array, so a list without texts is written as [] and not null.
Json textList(const std::vector<std::string>& values) {
    Json list = Json::array();
    for (const auto& value : values) list.push_back(text(value));
    return list;
}

Json point(Vector v) { return Json::array({v.X, v.Y, v.Z}); }

// An empty optional keeps its key with a null value, so a reader can tell "no figure" from zero.
template <typename T>
Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// Without attempts the save rate is null, and without a fired shot the mean speed is, as Tally's
// own methods give no value then.
Json tallyJson(const Tally& tally) {
    return {{"attempts", tally.attempts}, {"saves", tally.saves}, {"goals", tally.goals()},
            {"save_rate", orNull(tally.saveRate())}, {"mean_speed", orNull(tally.meanSpeed())}};
}

const char* endName(RunEnd end) {
    switch (end) {
        case RunEnd::Completed: return "completed";
        case RunEnd::TimedOut: return "timed_out";
        case RunEnd::Interrupted: return "interrupted";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new RunEnd lacks a case.
    return "unknown";
}

// Each get_if asks for the exact type held, so true stays true and does not become 1. Whatever
// matches none of the four is written as null.
Json json(const SettingValue& value) {
    if (const auto* on = std::get_if<bool>(&value)) return *on;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return *whole;
    if (const auto* number = std::get_if<double>(&value)) return *number;
    if (const auto* words = std::get_if<std::string>(&value)) return text(*words);
    return nullptr;
}

// Every shot gets the same keys. One that was never fired has null for its target, start, speed,
// velocity and fire times, but still an outcome and points.
Json shotJson(const ShotRecord& shot, double clockStart) {
    Json record;
    record["n"] = shot.number;
    record["zone"] = shot.zone >= 0 ? Json(kZones[static_cast<std::size_t>(shot.zone)].name) : Json(nullptr);
    record["target"] = shot.fired ? point(shot.target) : Json(nullptr);
    record["start"] = shot.fired ? point(shot.start) : Json(nullptr);
    record["speed"] = shot.fired ? Json(shot.speed) : Json(nullptr);
    record["velocity"] = shot.fired ? point(shot.velocity) : Json(nullptr);
    record["fire_t"] = shot.fired ? Json(shot.firedAt) : Json(nullptr);
    // The clock runs in milliseconds: fired at 12500 with the clock started at 10000 gives 2.5.
    record["fire_s"] = shot.fired ? Json((shot.firedAt - clockStart) / 1000.0) : Json(nullptr);
    record["outcome"] = shot.saved ? "save" : "goal";
    record["points"] = shot.points;
    // Milliseconds from firing to the touch: 10450 less 10000 is 450. Null when the shot was not
    // touched.
    record["reaction_ms"] = shot.touchedAt ? Json(*shot.touchedAt - shot.firedAt) : Json(nullptr);
    // The same condition as in Tally::add, so the shots marked here add up to the "cleared" of the
    // totals.
    record["cleared"] = shot.saved && shot.cleared;
    record["counted_t"] = shot.countedAt;
    return record;
}

// A drill on its own: its shots as its HUD numbered them, its zones, and
// its totals with the score its HUD showed.
Json drillJson(const DrillRecord& drill, double clockStart) {
    Json shots = Json::array();
    for (const auto& shot : drill.shots) shots.push_back(shotJson(shot, clockStart));

    const RunTally tally = tallyShots(drill.shots);
    Json zones = Json::array();
    for (std::size_t i = 0; i < kZones.size(); ++i) {
        // The name goes in first and update() adds the counts after it; ordered_json keeps that
        // order in the file. Shots outside the zones are in the totals alone, so the zones'
        // attempts can add up to less.
        Json zone = {{"zone", kZones[i].name}};
        zone.update(tallyJson(tally.zones[i]));
        zones.push_back(std::move(zone));
    }
    Json totals = tallyJson(tally.total);
    // Taken from the drill's record, not added up from the shots' points.
    totals["score"] = drill.score;
    totals["cleared"] = tally.total.cleared;

    Json record;
    record["n"] = drill.number;
    record["end"] = drillEndWord(drill.end);
    record["start_t"] = drill.startedAt;
    record["end_t"] = drill.endedAt;
    record["completed_t"] = orNull(drill.completedAt);
    record["shots"] = std::move(shots);
    record["zones"] = std::move(zones);
    record["totals"] = std::move(totals);
    return record;
}

}  // namespace

std::string summaryJson(const SimSettings& settings, const RunResult& result) {
    Json cvars = Json::object();
    for (const auto& [name, value] : result.cvars) cvars[host::mendUtf8(name)] = text(value);

    Json drills = Json::array();
    for (const DrillRecord& drill : result.drills) drills.push_back(drillJson(drill, result.clockStart));

    // The commands as the run applied them (the start command added), where
    // the trace's session line has them as given.
    SimSettings applied = settings;
    applied.exec = result.exec;
    // Must come after exec is replaced, since both passes below read their values from this list.
    const std::vector<RecordedSetting> recorded = recordedSettings(applied);
    Json settingsJson = Json::object();
    for (const RecordedSetting& setting : recorded) {
        if (!setting.row->summaryTopLevel) settingsJson[std::string(setting.row->recordKey)] = json(setting.value);
    }
    settingsJson["ball_radius"] = host::kDefaultBallRadius;
    settingsJson["clock_start"] = result.clockStart;
    settingsJson["cvars"] = cvars;

    Json summary;
    summary["settings"] = std::move(settingsJson);
    // The settings left out of the "settings" object above, by the same flag, so each recorded
    // setting is written once.
    for (const RecordedSetting& setting : recorded) {
        if (setting.row->summaryTopLevel) summary[std::string(setting.row->recordKey)] = json(setting.value);
    }
    summary["drills"] = std::move(drills);
    summary["hud"] = textList(result.hud.texts);
    summary["end"] = endName(result.end);
    // The key is there only for an interrupted run, and is null when no cause was recorded.
    if (result.end == RunEnd::Interrupted) summary["stopped_by"] = result.stoppedBy.empty() ? Json(nullptr) : text(result.stoppedBy);
    summary["simulated_seconds"] = (result.endedAt - result.clockStart) / 1000.0;
    // dump() throws on a string that is not valid UTF-8, hence the mending above; it writes a
    // double that is not finite as null.
    return summary.dump(2) + "\n";
}

}  // namespace sim
