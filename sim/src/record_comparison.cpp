// Two runs' traces and summaries read side by side, keeping the first lines that differ and the shots that differ, drill by drill.
#include "sim/record_comparison.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "sim/trace_vocabulary.h"

namespace sim {

namespace {

using Json = nlohmann::json;

// Both traces read side by side, one line at a time: a drill's trace is
// tens of megabytes, and all that is kept is the first pair that differs.
struct TraceWalk {
    // Both counts keep rising after the first difference, so at the end they are the full lengths
    // of the traces, which sideOf takes as each side's traceLines.
    std::int64_t oldLines = 0;
    std::int64_t newLines = 0;
    // Empty for as long as the lines read have matched; compareRecords takes an empty one as
    // identical traces.
    std::optional<FirstDifference> first;
};

// Opened in binary mode so that the bytes are compared as stored: two lines that differ by a
// carriage return count as different.
std::ifstream openTrace(const std::string& path, const char* side) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(std::string("cannot read the ") + side + " trace '" + path + "'");
    return file;
}

TraceWalk walkTraces(const std::string& oldPath, const std::string& newPath) {
    std::ifstream oldFile = openTrace(oldPath, "old");
    std::ifstream newFile = openTrace(newPath, "new");
    TraceWalk walk;
    std::string oldLine, newLine;
    for (;;) {
        const bool hasOld = static_cast<bool>(std::getline(oldFile, oldLine));
        const bool hasNew = static_cast<bool>(std::getline(newFile, newLine));
        if (!hasOld && !hasNew) break;
        walk.oldLines += hasOld ? 1 : 0;
        walk.newLines += hasNew ? 1 : 0;
        // Once a difference is held, the rest of the walk only counts lines. A side that has ended
        // makes the pair differ, whatever the other side's line holds.
        if (walk.first || (hasOld && hasNew && oldLine == newLine)) continue;
        FirstDifference first;
        first.line = std::max(walk.oldLines, walk.newLines);
        if (hasOld) first.oldLine = oldLine;
        if (hasNew) first.newLine = newLine;
        walk.first = std::move(first);
    }
    // getline fails alike at the end of a file and on a read error. Without this check a failed
    // read would pass for a shorter trace.
    if (oldFile.bad() || newFile.bad()) throw std::runtime_error("a trace could not be read to its end");
    return walk;
}

// The clock time of a trace line; the session line has none.
std::optional<double> timeOf(const std::optional<std::string>& line) {
    if (!line) return std::nullopt;
    // With exceptions off, text that does not parse gives a discarded value, which is not an
    // object, so it ends as no time rather than a throw.
    const Json parsed = Json::parse(*line, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    const auto t = parsed.find(trace::kTimeKey);
    if (t == parsed.end() || !t->is_number()) return std::nullopt;
    return t->get<double>();
}

template <typename T>
std::optional<T> optionalOf(const Json& value) {
    return value.is_null() ? std::nullopt : std::optional<T>(value.get<T>());
}

// Each key is first looked up with at(), which throws when it is missing; the const operator[]
// used after it does no such check, so the order matters.
ShotView shotOf(const Json& shot, int drill) {
    ShotView view;
    view.drill = drill;
    view.n = shot.at("n").get<int>();
    view.zone = shot.at("zone").is_null() ? "outside" : shot["zone"].get<std::string>();
    if (!shot.at("target").is_null()) view.target = shot["target"].get<std::array<double, 3>>();
    view.speed = optionalOf<double>(shot.at("speed"));
    // A goal wins over the cleared flag, which is read only for the other outcomes.
    view.outcome = shot.at("outcome") == "goal" ? "goal" : shot.at("cleared").get<bool>() ? "cleared" : "saved";
    if (!shot.at("reaction_ms").is_null()) view.firstTouchSeconds = shot["reaction_ms"].get<double>() / 1000.0;
    view.points = shot.at("points").get<long long>();
    view.fireSeconds = optionalOf<double>(shot.at("fire_s"));
    // Kept as raw clock milliseconds, since shotAt compares it with a trace line's own time.
    view.countedAt = shot.at("counted_t").get<double>();
    return view;
}

TallyView tallyOf(const Json& tally) {
    return {tally.at("attempts").get<int>(), tally.at("saves").get<int>(), optionalOf<double>(tally.at("save_rate"))};
}

DrillView drillOf(const Json& drill) {
    DrillView view;
    view.n = drill.at("n").get<int>();
    view.end = drill.at("end").get<std::string>();
    for (const Json& zone : drill.at("zones")) {
        // zoneNames and zones are filled together, so one index serves both.
        view.zoneNames.push_back(zone.at("zone").get<std::string>());
        view.zones.push_back(tallyOf(zone));
    }
    const Json& totals = drill.at("totals");
    view.total = tallyOf(totals);
    view.goals = totals.at("goals").get<int>();
    view.score = totals.at("score").get<int>();
    view.cleared = totals.at("cleared").get<int>();
    // Needs view.n already read, as each shot carries its drill's number.
    for (const Json& shot : drill.at("shots")) view.shots.push_back(shotOf(shot, view.n));
    return view;
}

SideView sideOf(const RunRecord& run, const Json& summary, std::int64_t traceLines) {
    SideView side;
    side.plugin = run.plugin;
    side.traceLines = traceLines;
    side.end = summary.at("end").get<std::string>();
    side.simulatedSeconds = summary.at("simulated_seconds").get<double>();
    for (const Json& drill : summary.at("drills")) side.drills.push_back(drillOf(drill));
    return side;
}

Json parseSummary(const RunRecord& run, const char* side) {
    Json summary = Json::parse(run.summaryJson, nullptr, false);
    if (!summary.is_object()) throw std::runtime_error(std::string("the ") + side + " run's summary is not JSON");
    return summary;
}

// The firing time and the counting time are left out, so a shot that differs only in those is not
// reported. Numbers are compared exactly, and two empty values are equal.
std::vector<std::string> changedFields(const ShotView& a, const ShotView& b) {
    std::vector<std::string> changed;
    if (a.zone != b.zone) changed.emplace_back("zone");
    if (a.target != b.target) changed.emplace_back("aim point");
    if (a.speed != b.speed) changed.emplace_back("speed");
    if (a.outcome != b.outcome) changed.emplace_back("outcome");
    if (a.firstTouchSeconds != b.firstTouchSeconds) changed.emplace_back("first touch");
    if (a.points != b.points) changed.emplace_back("points");
    return changed;
}

// The pointer leads into the given vector and holds only while that vector is unchanged.
const ShotView* shotNumbered(const std::vector<ShotView>& shots, int n) {
    for (const ShotView& shot : shots) {
        if (shot.n == n) return &shot;
    }
    return nullptr;
}

// Gives shotsOfDrill something lasting to return a reference to when a side has fewer drills.
const std::vector<ShotView> kNoShots;

const std::vector<ShotView>& shotsOfDrill(const SideView& side, std::size_t index) {
    return index < side.drills.size() ? side.drills[index].shots : kNoShots;
}

// The shots of one drill of each side, by number.
void differingShots(const std::vector<ShotView>& oldShots, const std::vector<ShotView>& newShots, int drill,
                    std::vector<ShotDifference>& differences) {
    int last = 0;
    for (const auto* shots : {&oldShots, &newShots}) {
        for (const ShotView& shot : *shots) last = std::max(last, shot.n);
    }
    for (int n = 1; n <= last; ++n) {
        const ShotView* a = shotNumbered(oldShots, n);
        const ShotView* b = shotNumbered(newShots, n);
        // Neither side has this number, as when the numbering has a gap.
        if (!a && !b) continue;
        ShotDifference difference;
        difference.drill = drill;
        difference.n = n;
        if (a) difference.oldShot = *a;
        if (b) difference.newShot = *b;
        if (a && b) difference.changed = changedFields(*a, *b);
        // A shot found on one side only has an empty changed list, so it must be let through by
        // the missing side instead.
        if (!a || !b || !difference.changed.empty()) differences.push_back(std::move(difference));
    }
}

// The shot under way at `ms`: the first one not yet counted then.
const ShotView* shotAt(double ms, const SideView& side) {
    for (const DrillView& drill : side.drills) {
        for (const ShotView& shot : drill.shots) {
            // A time equal to countedAt still belongs to that shot. The first match is the right
            // one only if shots are listed in the order they were counted; a time after the last
            // gives null.
            if (ms <= shot.countedAt) return &shot;
        }
    }
    return nullptr;
}

}  // namespace

// Rounds up to the first frame at or after the time. At 120 Hz, 8 ms gives (960 + 999) / 1000 = 1
// and 9 ms gives (1080 + 999) / 1000 = 2; the start or earlier gives frame 0.
std::int64_t frameShowing(double ms, double clockStart, int hz) {
    const auto t = static_cast<std::int64_t>(std::llround(ms - clockStart));
    return t <= 0 ? 0 : (t * hz + 999) / 1000;
}

RecordComparison compareRecords(const RunRecord& oldRun, const RunRecord& newRun) {
    const Json oldSummary = parseSummary(oldRun, "old");
    const Json newSummary = parseSummary(newRun, "new");
    // The summaries are parsed first, so a bad one is refused before the long traces are read.
    TraceWalk walk = walkTraces(oldRun.tracePath, newRun.tracePath);

    RecordComparison comparison;
    // The new run's frame rate and clock start serve for the whole comparison, even for a time
    // taken from the old trace.
    comparison.frameHz = newSummary.at("settings").at("frame_hz").get<int>();
    comparison.clockStart = newSummary.at("settings").at("clock_start").get<double>();
    comparison.oldSide = sideOf(oldRun, oldSummary, walk.oldLines);
    // Must be filled before the difference is placed, since shotAt searches this side's shots.
    comparison.newSide = sideOf(newRun, newSummary, walk.newLines);
    comparison.tracesIdentical = !walk.first.has_value();
    if (walk.first) {
        FirstDifference& first = *walk.first;
        first.t = timeOf(first.newLine);
        // The new line gives no time when the new trace has ended or the line carries none; the
        // old line is then tried. If neither has one, seconds, frame, drill and shot are left
        // unset here.
        if (!first.t) first.t = timeOf(first.oldLine);
        if (first.t) {
            first.seconds = (*first.t - comparison.clockStart) / 1000.0;
            first.frame = frameShowing(*first.t, comparison.clockStart, comparison.frameHz);
            if (const ShotView* shot = shotAt(*first.t, comparison.newSide)) {
                first.drill = shot->drill;
                first.shot = shot->n;
            }
        }
        comparison.first = std::move(first);
    }
    for (std::size_t i = 0; i < comparison.drillCount(); ++i) {
        // Drills are paired by position, and the number reported is that position counted from 1,
        // not the drill's recorded n.
        differingShots(shotsOfDrill(comparison.oldSide, i), shotsOfDrill(comparison.newSide, i), static_cast<int>(i) + 1,
                       comparison.shots);
    }
    return comparison;
}

std::size_t SideView::shotCount() const {
    std::size_t count = 0;
    for (const DrillView& drill : drills) count += drill.shots.size();
    return count;
}

}  // namespace sim
