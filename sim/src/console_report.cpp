// What a run prints: time-stamped console lines, a progress line per shot, and the closing report drill by drill.
#include "sim/console_report.h"

#include <fmt/format.h>

#include "host/console_text.h"
#include "sim/field.h"
#include "sim/tally.h"

namespace sim {

namespace {

// Any index outside kZones, negative ones included, reads "outside", the word finalReport also
// uses for its extra row.
std::string zoneName(int zone) {
    return zone >= 0 && zone < static_cast<int>(kZones.size()) ? kZones[static_cast<std::size_t>(zone)].name : "outside";
}

std::string tallyRow(const std::string& name, const Tally& tally) {
    // Both values may be absent, and then the row shows "-" in place of a number. The rate is a
    // fraction: 3 saves in 7 attempts prints as 42.9%.
    const auto rate = tally.saveRate();
    const auto speed = tally.meanSpeed();
    // The widths 15, 6, 7, 11 and 12 match the heading in finalReport, so change both together or
    // the columns drift apart.
    return fmt::format("{:<15}{:>6}{:>7}{:>11}{:>12}\n", name, tally.attempts, tally.saves,
                       rate ? fmt::format("{:.1f}%", *rate * 100.0) : "-",
                       speed ? fmt::format("{:.1f}", *speed) : "-");
}

// "Drill  2  exited         score   240  3 saves, 4 goals in 7 shots (42.9%)"
std::string drillLine(const DrillRecord& drill) {
    // Saves and goals are counted afresh from the shots, while the score is taken from the record
    // as it stands.
    const Tally total = tallyShots(drill.shots).total;
    const auto rate = total.saveRate();
    return fmt::format("Drill {:>2}  {:<14} score {:>5}  {} saves, {} goals in {} shots{}\n", drill.number,
                       drillEndWord(drill.end), drill.score, total.saves, total.goals(), total.attempts,
                       rate ? fmt::format(" ({:.1f}%)", *rate * 100.0) : std::string());
}

}  // namespace

// Both times are in milliseconds: a clock at 6250 with a start of 5000 gives "[     1.250]".
std::string stampedLine(double clockMs, double clockStart, const std::string& text) {
    return fmt::format("[{:10.3f}] {}", (clockMs - clockStart) / 1000.0, text);
}

std::string progressLine(const ShotRecord& shot) {
    // A session's first drill is the only one of most runs: its lines say no more.
    std::string line = shot.drill > 1 ? fmt::format("drill {} ", shot.drill) : std::string();
    line += fmt::format("shot {:>2}/{}  {:<14}", shot.number, kShotsPerDrill, zoneName(shot.zone));
    // Both texts are ten characters wide for speeds of up to four digits, which keeps the result
    // column in line.
    line += shot.fired ? fmt::format("speed {:>4.0f}", shot.speed) : std::string("speed    -");
    line += fmt::format("  {:<5}  {:+4}", shot.saved ? "saved" : "goal", shot.points);
    if (shot.touchedAt) {
        line += fmt::format("  first touch {:.2f} s", (*shot.touchedAt - shot.firedAt) / 1000.0);
    } else {
        line += "  untouched";
    }
    if (shot.saved && shot.cleared) line += "  cleared";
    return line;
}

std::string finalReport(const RunResult& result) {
    std::string out;
    std::string hud;
    // The separator depends on what has been gathered so far, so "a" and "b" give "a | b" with
    // none in front.
    for (const auto& text : result.hud.texts) hud += (hud.empty() ? "" : " | ") + host::escapeControls(text);
    out += "HUD: " + (hud.empty() ? std::string("(nothing drawn)") : hud) + "\n\n";

    // The earlier drills a line each, the last in full; a run of one drill
    // (a bot's) is only that.
    const std::size_t drills = result.drills.size();
    if (drills > 1) {
        out += fmt::format("{} drills in this session:\n", drills);
        // Stops one short of the end: of three drills, indexes 0 and 1 get a line here and index 2
        // gets the table below.
        for (std::size_t i = 0; i + 1 < drills; ++i) out += drillLine(result.drills[i]);
        out += fmt::format("\nDrill {}, the last ({}):\n", result.drills.back().number, drillEndWord(result.drills.back().end));
    }
    // Calling back() on an empty vector is undefined, so a run without drills reports on a default
    // record instead.
    const DrillRecord last = drills > 0 ? result.drills.back() : DrillRecord{};
    const RunTally tally = tallyShots(last.shots);
    out += fmt::format("{:<15}{:>6}{:>7}{:>11}{:>12}\n", "Zone", "Shots", "Saves", "Save rate", "Mean speed");
    for (std::size_t i = 0; i < kZones.size(); ++i) out += tallyRow(kZones[i].name, tally.zones[i]);
    // Unlike the zones, which are listed even without a shot, this row appears only when it has
    // something to count.
    if (tally.outside.attempts > 0) out += tallyRow("outside", tally.outside);
    out += tallyRow("All shots", tally.total);
    // The score and counts here are those of the last drill, not a sum over the session.
    out += fmt::format("\nTotal score {} ({} saves, {} goals in {} shots)\n", last.score, tally.total.saves,
                       tally.total.goals(), tally.total.attempts);
    out += fmt::format("Cleared by the keeper: {} of the saves (shots that stopped or turned away untouched)\n",
                       tally.total.cleared);
    return out;
}

}  // namespace sim
