// What a run prints: time-stamped console lines, a progress line per shot, and the closing table.
#include "sim/console_report.h"

#include <fmt/format.h>

#include "host/console_text.h"
#include "sim/field.h"
#include "sim/tally.h"

namespace sim {

namespace {

std::string zoneName(int zone) {
    return zone >= 0 && zone < static_cast<int>(kZones.size()) ? kZones[static_cast<std::size_t>(zone)].name : "outside";
}

std::string tallyRow(const std::string& name, const Tally& tally) {
    const auto rate = tally.saveRate();
    const auto speed = tally.meanSpeed();
    return fmt::format("{:<15}{:>6}{:>7}{:>11}{:>12}\n", name, tally.attempts, tally.saves,
                       rate ? fmt::format("{:.1f}%", *rate * 100.0) : "-",
                       speed ? fmt::format("{:.1f}", *speed) : "-");
}

}  // namespace

std::string stampedLine(double clockMs, double clockStart, const std::string& text) {
    return fmt::format("[{:10.3f}] {}", (clockMs - clockStart) / 1000.0, text);
}

std::string progressLine(const ShotRecord& shot) {
    std::string line = fmt::format("shot {:>2}/{}  {:<14}", shot.number, kShotsPerDrill, zoneName(shot.zone));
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
    for (const auto& text : result.hud.texts) hud += (hud.empty() ? "" : " | ") + host::escapeControls(text);
    out += "HUD: " + (hud.empty() ? std::string("(nothing drawn)") : hud) + "\n\n";

    const RunTally tally = tallyShots(result.shots);
    out += fmt::format("{:<15}{:>6}{:>7}{:>11}{:>12}\n", "Zone", "Shots", "Saves", "Save rate", "Mean speed");
    for (std::size_t i = 0; i < kZones.size(); ++i) out += tallyRow(kZones[i].name, tally.zones[i]);
    if (tally.outside.attempts > 0) out += tallyRow("outside", tally.outside);
    out += tallyRow("All shots", tally.total);
    out += fmt::format("\nTotal score {} ({} saves, {} goals in {} shots)\n", result.hud.score, tally.total.saves,
                       tally.total.goals(), tally.total.attempts);
    out += fmt::format("Cleared by the keeper: {} of the saves (shots that stopped or turned away untouched)\n",
                       tally.total.cleared);
    return out;
}

}  // namespace sim
