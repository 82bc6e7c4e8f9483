// A comparison of two runs written for people (the terminal report) and for tools (comparison.json).
#include "sim/comparison_report.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "host/console_text.h"
#include "host/utf8_text.h"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

// A trace line as the terminal shows it: one line, cut to a readable width
// on a character boundary.
constexpr std::size_t kShownLineBytes = 150;

std::string shownLine(const std::optional<std::string>& line) {
    if (!line) return "(the trace ends before this line)";
    // Both conversions run before the length is measured, since either may change it: the limit is
    // on the bytes shown, not on those in the trace.
    std::string text = host::escapeControls(host::mendUtf8(*line));
    if (text.size() <= kShownLineBytes) return text;
    // Leaves room for the three dots, then steps back while the first byte dropped is a UTF-8
    // continuation byte. With a three-byte character at bytes 146 to 148, the cut moves from 147
    // to 146 and the result is 149 bytes long.
    std::size_t cut = kShownLineBytes - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

// A control character in a path, such as a newline, would otherwise break the report's layout.
std::string shownPath(const std::string& path) { return host::escapeControls(path); }

// Takes a fraction, not a percentage: 0.875 gives "87.5%". No value gives "-", which keeps it
// apart from a true rate of 0.0%.
std::string rate(const std::optional<double>& value) {
    return value ? fmt::format("{:.1f}%", *value * 100.0) : "-";
}

// The difference is in percentage points, not relative to the old rate: 0.60 to 0.65 gives "+5.0".
// With either rate absent there is nothing to subtract, so it gives "-".
std::string rateChange(const std::optional<double>& before, const std::optional<double>& after) {
    return before && after ? fmt::format("{:+.1f}", (*after - *before) * 100.0) : "-";
}

// Equal values are written once; otherwise both are shown with the signed difference, so 12 and 15
// give "12 -> 15 (+3)".
std::string change(long long before, long long after) {
    return before == after ? fmt::format("{}", after) : fmt::format("{} -> {} ({:+})", before, after, after - before);
}

// ---------------------------------------------------------------- the report

std::string firstDifferenceText(const RecordComparison& c) {
    // The caller must have checked that `c.first` is set, as comparisonReport does.
    const FirstDifference& first = *c.first;
    std::string where = fmt::format("trace line {} (of {} old, {} new)", first.line, c.oldSide.traceLines,
                                    c.newSide.traceLines);
    // Testing `seconds` alone covers both values: whoever fills a FirstDifference must set `frame`
    // whenever it sets `seconds`. In the same way, `drill` must be set whenever `shot` is, for the
    // branch below.
    if (first.seconds) where += fmt::format(", {:.3f} s into the run, frame {}", *first.seconds, *first.frame);
    if (first.shot && c.drillCount() > 1) {
        where += fmt::format(", during drill {}, shot {}", *first.drill, *first.shot);
    } else if (first.shot) {
        where += fmt::format(", during shot {}", *first.shot);
    }
    return fmt::format("First difference: {}\n  old  {}\n  new  {}\n", where, shownLine(first.oldLine),
                       shownLine(first.newLine));
}

// One side's shot as finished text, so that shotRow only has to mark and align it.
struct ShotCells {
    std::string zone, aim, speed, outcome, touch, points;
};

ShotCells cellsOf(const std::optional<ShotView>& shot) {
    // A shot that one side lacks still gets a row, with the note in the zone column and the other
    // cells blank.
    if (!shot) return {"(no shot)", "", "", "", "", ""};
    ShotCells cells;
    cells.zone = shot->zone;
    // The aim point is shown as X and Z, elements 0 and 2, to match the "Aim X, Z" heading;
    // element 1 is left out.
    cells.aim = shot->target ? fmt::format("{:.0f}, {:.0f}", (*shot->target)[0], (*shot->target)[2]) : "not fired";
    cells.speed = shot->speed ? fmt::format("{:.0f}", *shot->speed) : "-";
    cells.outcome = shot->outcome;
    cells.touch = shot->firstTouchSeconds ? fmt::format("{:.2f} s", *shot->firstTouchSeconds) : "none";
    cells.points = fmt::format("{:+}", shot->points);
    return cells;
}

// `field` must be spelled as the comparison spells it in `changed`. A name that is not in the list
// raises no error; the value just goes unmarked.
bool changedHere(const ShotDifference& d, const char* field) {
    return std::find(d.changed.begin(), d.changed.end(), field) != d.changed.end();
}

std::string shotRow(const std::string& lead, const char* side, const ShotCells& cells, const ShotDifference* marks) {
    // A changed value gets a '*' before it on the new side's row.
    const auto mark = [&](const char* field, const std::string& text) {
        // `marks` is null for the old side's row, which therefore never gets a star.
        return marks && changedHere(*marks, field) ? "*" + text : text;
    };
    // These widths are repeated in the heading in shotsText and must change together with it. They
    // are minimum widths: a longer text is not cut but pushes the rest of its row to the right.
    // The star counts towards the width, so a marked value stays in its column as long as it fits.
    return fmt::format("  {:>4}  {:<3}  {:<14} {:>12} {:>7}  {:<8} {:>12} {:>7}\n", lead, side,
                       mark("zone", cells.zone), mark("aim point", cells.aim), mark("speed", cells.speed),
                       mark("outcome", cells.outcome), mark("first touch", cells.touch), mark("points", cells.points));
}

// A shot by its number; in a session of several drills, "drill.number".
std::string shotLead(const RecordComparison& c, const ShotDifference& d) {
    // With several drills a number alone would be ambiguous, as shot 7 can occur in each of them.
    return c.drillCount() > 1 ? fmt::format("{}.{}", d.drill, d.n) : std::to_string(d.n);
}

std::string shotsText(const RecordComparison& c) {
    // The sides may have fired different numbers of shots, so the larger count is the one quoted:
    // 18 old and 20 new give "of 20".
    const std::size_t count = std::max(c.oldSide.shotCount(), c.newSide.shotCount());
    if (c.shots.empty()) return fmt::format("Shots that differ: none of {}\n", count);
    std::string out = fmt::format("Shots that differ: {} of {} (* marks what changed{})\n", c.shots.size(), count,
                                  c.drillCount() > 1 ? "; 2.7 is shot 7 of drill 2" : "");
    out += fmt::format("  {:>4}  {:<3}  {:<14} {:>12} {:>7}  {:<8} {:>12} {:>7}\n", "Shot", "", "Zone",
                       "Aim X, Z", "Speed", "Outcome", "First touch", "Points");
    for (const ShotDifference& d : c.shots) {
        out += shotRow(shotLead(c, d), "old", cellsOf(d.oldShot), nullptr);
        // The second row of the pair has no shot number, which shows that it belongs to the row
        // above.
        out += shotRow("", "new", cellsOf(d.newShot), &d);
    }
    return out;
}

std::string tallyRow(const std::string& name, const TallyView& a, const TallyView& b) {
    // The columns must agree with the two heading lines in drillRatesText.
    return fmt::format("{:<15}{:>5}{:>5}{:>7}{:>5}{:>9}{:>8}{:>9}\n", name, a.attempts, b.attempts, a.saves, b.saves,
                       rate(a.saveRate), rate(b.saveRate), rateChange(a.saveRate, b.saveRate));
}

// One drill's zones and totals side by side.
std::string drillRatesText(const DrillView& a, const DrillView& b) {
    // Each group heading spans its old and new columns in tallyRow: 10 is 5 + 5 for the shots, 12
    // is 7 + 5 for the saves and 17 is 9 + 8 for the rates.
    std::string out = fmt::format("{:<15}{:>10}{:>12}{:>17}{:>9}\n", "", "Shots", "Saves", "Save rate", "Change");
    out += fmt::format("{:<15}{:>5}{:>5}{:>7}{:>5}{:>9}{:>8}{:>9}\n", "Zone", "old", "new", "old", "new", "old", "new",
                       "(% pts)");
    // The shorter list sets the bound, so neither side is read past its end. The names come from
    // the new side, whose `zoneNames` must be at least as long as its `zones`.
    const std::size_t zones = std::min(a.zones.size(), b.zones.size());
    for (std::size_t i = 0; i < zones; ++i) out += tallyRow(b.zoneNames[i], a.zones[i], b.zones[i]);
    out += tallyRow("All shots", a.total, b.total);
    out += fmt::format("\nScore {}; goals {}; cleared by the keeper {}\n", change(a.score, b.score),
                       change(a.goals, b.goals), change(a.cleared, b.cleared));
    return out;
}

// Drill by drill: the first of each side together, and so on. A session of
// one drill on both sides (every bot's run) shows its table alone.
std::string ratesText(const RecordComparison& c) {
    const std::size_t drills = c.drillCount();
    if (drills == 1 && c.oldSide.drills.size() == 1) return drillRatesText(c.oldSide.drills[0], c.newSide.drills[0]);
    std::string out;
    for (std::size_t i = 0; i < drills; ++i) {
        if (i > 0) out += "\n";
        // A null pointer stands for a drill that this side never started. Drills are paired by
        // position alone.
        const DrillView* a = i < c.oldSide.drills.size() ? &c.oldSide.drills[i] : nullptr;
        const DrillView* b = i < c.newSide.drills.size() ? &c.newSide.drills[i] : nullptr;
        if (a && b) {
            out += fmt::format("Drill {} (old {}, new {}):\n", i + 1, a->end, b->end);
            out += drillRatesText(*a, *b);
        } else {
            // One of the two pointers must be set here, which holds as long as drillCount() is no
            // more than the longer side's number of drills.
            const DrillView& only = a ? *a : *b;
            out += fmt::format("Drill {}: only in the {} run ({}, {} shots, {} saves, score {})\n", i + 1,
                               a ? "old" : "new", only.end, only.total.attempts, only.total.saves, only.score);
        }
    }
    if (drills == 0) out += "Neither run started a drill.\n";
    return out;
}

// ---------------------------------------------------------------- comparison.json

template <typename T>
Json orNull(const std::optional<T>& value) {
    // A missing value is written as null, not left out, so a reader finds the same keys whether or
    // not it is known.
    return value ? Json(*value) : Json(nullptr);
}

Json shotJson(const std::optional<ShotView>& shot) {
    if (!shot) return nullptr;
    // nlohmann/json turns a braced list of pairs that each begin with a string into an object, and
    // ordered_json keeps the keys in the order given here. The numbers go in unrounded, unlike
    // those in the report.
    return {{"zone", shot->zone},
            {"target", orNull(shot->target)},
            {"speed", orNull(shot->speed)},
            {"outcome", shot->outcome},
            {"first_touch_s", orNull(shot->firstTouchSeconds)},
            {"points", shot->points},
            {"fire_s", orNull(shot->fireSeconds)}};
}

Json tallyJson(const TallyView& tally) {
    return {{"attempts", tally.attempts}, {"saves", tally.saves}, {"save_rate", orNull(tally.saveRate)}};
}

Json sideJson(const SideView& side) {
    // By default dump() throws on a string that is not valid UTF-8, so the path is mended first.
    return {{"plugin", host::mendUtf8(side.plugin)},
            {"end", side.end},
            {"simulated_seconds", side.simulatedSeconds},
            {"trace_lines", side.traceLines}};
}

Json drillTotalsJson(const DrillView* drill) {
    if (drill == nullptr) return nullptr;
    return {{"end", drill->end},
            {"attempts", drill->total.attempts},
            {"saves", drill->total.saves},
            {"goals", drill->goals},
            {"save_rate", orNull(drill->total.saveRate)},
            {"score", drill->score},
            {"cleared", drill->cleared}};
}

// The zones of a drill that both sides ran.
Json zonesJson(const DrillView& a, const DrillView& b) {
    // Starting from an explicit array makes an empty result [] and not null.
    Json zones = Json::array();
    const std::size_t count = std::min(a.zones.size(), b.zones.size());
    for (std::size_t i = 0; i < count; ++i) {
        const TallyView& x = a.zones[i];
        const TallyView& y = b.zones[i];
        // The rates and their change stay fractions here: 0.60 to 0.65 gives about 0.05, where the
        // report shows +5.0.
        zones.push_back({{"zone", b.zoneNames[i]},
                         {"old", tallyJson(x)},
                         {"new", tallyJson(y)},
                         {"save_rate_change", x.saveRate && y.saveRate ? Json(*y.saveRate - *x.saveRate) : Json(nullptr)}});
    }
    return zones;
}

Json drillsJson(const RecordComparison& c) {
    Json drills = Json::array();
    for (std::size_t i = 0; i < c.drillCount(); ++i) {
        const DrillView* a = i < c.oldSide.drills.size() ? &c.oldSide.drills[i] : nullptr;
        const DrillView* b = i < c.newSide.drills.size() ? &c.newSide.drills[i] : nullptr;
        // A drill that only one side ran has null for the other and an empty zone list, so its
        // position in the array still matches its `n`.
        drills.push_back({{"n", i + 1},
                          {"old", drillTotalsJson(a)},
                          {"new", drillTotalsJson(b)},
                          {"zones", a && b ? zonesJson(*a, *b) : Json::array()}});
    }
    return drills;
}

// A trace line may hold bytes that are not valid UTF-8, which dump() would refuse. Null means that
// the side's trace ended before this line.
Json lineJson(const std::optional<std::string>& line) { return line ? Json(host::mendUtf8(*line)) : Json(nullptr); }

Json firstDifferenceJson(const RecordComparison& c) {
    if (!c.first) return nullptr;
    const FirstDifference& first = *c.first;
    return {{"line", first.line},   {"t", orNull(first.t)},         {"seconds", orNull(first.seconds)},
            {"frame", orNull(first.frame)}, {"drill", orNull(first.drill)}, {"shot", orNull(first.shot)}, {"old", lineJson(first.oldLine)},
            {"new", lineJson(first.newLine)}};
}

Json differingShots(const RecordComparison& c) {
    Json shots = Json::array();
    for (const ShotDifference& d : c.shots) shots.push_back({{"drill", d.drill}, {"n", d.n}});
    return shots;
}

}  // namespace

std::string comparisonReport(const RecordComparison& c) {
    std::string out;
    if (c.identical()) {
        // The records are equal, so the new side's figures speak for both, here and in the score
        // lines below.
        out += fmt::format("The two builds' records are identical: the same {} trace lines and the same {} shots.\n",
                           c.newSide.traceLines, c.newSide.shotCount());
    } else {
        out += "The two builds' records differ.\n";
    }
    out += fmt::format("  old  {}\n  new  {}\n", shownPath(c.oldSide.plugin), shownPath(c.newSide.plugin));
    if (c.identical()) {
        for (const DrillView& drill : c.newSide.drills) {
            if (c.newSide.drills.size() > 1) out += fmt::format("Drill {} ({}): ", drill.n, drill.end);
            out += fmt::format("Score {}, {} saves of {} shots ({}).\n", drill.score, drill.total.saves,
                               drill.total.attempts, rate(drill.total.saveRate));
        }
        return out;
    }
    // Tested because firstDifferenceText reads `c.first` without checking it.
    if (c.first) out += "\n" + firstDifferenceText(c);
    out += "\n" + shotsText(c);
    out += "\n" + ratesText(c);
    return out;
}

std::string comparisonJson(const RecordComparison& c) {
    Json shots = Json::array();
    for (const ShotDifference& d : c.shots) {
        shots.push_back({{"drill", d.drill},
                         {"n", d.n},
                         {"changed", d.changed},
                         {"old", shotJson(d.oldShot)},
                         {"new", shotJson(d.newShot)}});
    }
    // Starts as null and becomes an object at the first assignment; the order of these assignments
    // is the order of the keys in the file.
    Json out;
    out["identical"] = c.identical();
    out["old"] = sideJson(c.oldSide);
    out["new"] = sideJson(c.newSide);
    out["first_difference"] = firstDifferenceJson(c);
    out["shots"] = std::move(shots);
    out["drills"] = drillsJson(c);
    return out.dump(2) + "\n";
}

std::string replayBaseline(const RecordComparison& c, const std::string& baselineReplayData) {
    // With exceptions turned off, a parse that fails gives a discarded value, which is not an
    // object, so bad text and valid JSON of another type both end in the error below.
    const Json data = Json::parse(baselineReplayData, nullptr, false);
    if (!data.is_object()) throw std::runtime_error("the baseline's replay data is not JSON");
    Json first = nullptr;
    // Relies on `seconds` being set whenever `frame` is. Otherwise `first` stays null and the key
    // is still written.
    if (c.first && c.first->frame) first = {{"frame", *c.first->frame}, {"seconds", *c.first->seconds}};
    Json baseline;
    baseline["plugin"] = host::mendUtf8(c.oldSide.plugin);
    // at() throws when the key is missing, so replay data without one of these parts stops here
    // and yields no partial baseline.
    baseline["frameCount"] = data.at("frameCount");
    baseline["run"] = data.at("run");
    baseline["ball"] = data.at("ball");
    baseline["shots"] = data.at("shots");
    baseline["drills"] = data.at("drills");
    baseline["differingShots"] = differingShots(c);
    baseline["firstDifference"] = std::move(first);
    return baseline.dump();
}

}  // namespace sim
