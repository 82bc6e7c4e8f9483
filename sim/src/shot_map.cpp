// Drawing shot-map.svg: where each shot of the session's last drill that had shots crossed the goal mouth, marked as a save or a goal.
#include "sim/shot_map.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "host/world.h"
#include "sim/field.h"
#include "sim/shot_log.h"
#include "sim/tally.h"

namespace sim {

namespace {

inline constexpr double kScale = 0.5;  // pixels per unit
inline constexpr double kLeft = 50.0;
inline constexpr double kTop = 80.0;
inline constexpr double kMouthWidth = 2.0 * kGoalHalfWidth * kScale;
inline constexpr double kMouthHeight = kGoalHeight * kScale;
inline constexpr double kWidth = kLeft * 2.0 + kMouthWidth;
inline constexpr double kLegendTop = kTop + kMouthHeight + 40.0;
inline constexpr double kHeight = kLegendTop + 30.0;

inline constexpr const char* kSaveColour = "#1f8a3b";
inline constexpr const char* kGoalColour = "#c62828";

// The keeper faces +Y, so +X is on the left of the picture.
double px(double x) { return kLeft + (kGoalHalfWidth - x) * kScale; }
double py(double z) { return kTop + (kGoalHeight - z) * kScale; }

std::string saveMarker(double x, double y) {
    return fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"7\" fill=\"{}\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>\n",
                       x, y, kSaveColour);
}

std::string goalMarker(double x, double y) {
    return fmt::format(
        "<path d=\"M{0:.1f} {1:.1f} l12 12 m0 -12 l-12 12\" stroke=\"{2}\" stroke-width=\"3.5\" stroke-linecap=\"round\"/>\n",
        x - 6.0, y - 6.0, kGoalColour);
}

// The picture's frame and its two lines of heading: the counts, then what it
// shows. Of a session of several drills it names the drill it draws.
void appendHeading(std::string& svg, const RunResult& result, const DrillRecord& drill, const RunTally& tally) {
    svg += fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" height=\"{1:.0f}\" viewBox=\"0 0 {0:.0f} {1:.0f}\" "
        "font-family=\"DejaVu Sans, Arial, sans-serif\">\n",
        kWidth, kHeight);
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#f7f7f2\"/>\n";
    const std::string which = result.drills.size() > 1 ? fmt::format(" of drill {} of {} ({})", drill.number,
                                                                     result.drills.size(), drillEndWord(drill.end))
                                                       : std::string();
    svg += fmt::format("<text x=\"{}\" y=\"32\" font-size=\"20\" font-weight=\"bold\" fill=\"#222\">Shot map{}: {} shots, {} saved, "
                       "{} goals, score {}</text>\n",
                       kLeft, which, tally.total.attempts, tally.total.saves, tally.total.goals(), drill.score);
    svg += fmt::format("<text x=\"{}\" y=\"56\" font-size=\"13\" fill=\"#555\">The goal mouth seen by the keeper from the "
                       "goal, facing the field; each mark is a shot's aim point on the goal line.</text>\n",
                       kLeft);
}

// The mouth and its net, a line every 100 units across and up.
void appendMouth(std::string& svg) {
    svg += fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"#e3ece3\"/>\n", px(kGoalHalfWidth),
                       py(kGoalHeight), kMouthWidth, kMouthHeight);
    for (double x = -kGoalHalfWidth + 100.0; x < kGoalHalfWidth; x += 100.0) {
        svg += fmt::format("<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" stroke=\"#cfdccf\" stroke-width=\"1\"/>\n",
                           px(x), py(kGoalHeight), py(0.0));
    }
    for (double z = 100.0; z < kGoalHeight; z += 100.0) {
        svg += fmt::format("<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{2:.1f}\" y2=\"{1:.1f}\" stroke=\"#cfdccf\" stroke-width=\"1\"/>\n",
                           px(kGoalHalfWidth), py(z), px(-kGoalHalfWidth));
    }
}

// The six zones, each outlined with its saves out of its shots.
void appendZones(std::string& svg, const RunTally& tally) {
    for (std::size_t i = 0; i < kZones.size(); ++i) {
        const GoalZone& zone = kZones[i];
        const Tally& counts = tally.zones[i];
        svg += fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"none\" stroke=\"#7a8a7a\" "
                           "stroke-width=\"1.5\" stroke-dasharray=\"8 5\"/>\n",
                           px(zone.maxX), py(zone.maxZ), (zone.maxX - zone.minX) * kScale, (zone.maxZ - zone.minZ) * kScale);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"13\" fill=\"#4a5a4a\">{}  {}/{} saved</text>\n",
                           px(zone.maxX) + 8.0, py(zone.maxZ) + 18.0, zone.name, counts.saves, counts.attempts);
    }
}

// The frame: posts, crossbar and the floor.
void appendGoalFrame(std::string& svg) {
    svg += fmt::format("<path d=\"M{0:.1f} {2:.1f} V{3:.1f} H{1:.1f} V{2:.1f}\" fill=\"none\" stroke=\"#333\" stroke-width=\"8\" "
                       "stroke-linejoin=\"round\"/>\n",
                       px(kGoalHalfWidth) - 4.0, px(-kGoalHalfWidth) + 4.0, py(0.0), py(kGoalHeight) - 4.0);
    svg += fmt::format("<line x1=\"{0:.1f}\" y1=\"{2:.1f}\" x2=\"{1:.1f}\" y2=\"{2:.1f}\" stroke=\"#6b8e23\" stroke-width=\"4\"/>\n",
                       kLeft - 30.0, kWidth - kLeft + 30.0, py(0.0) + 2.0);
}

// The shots: the ball's size at each aim point first, then every mark on top.
void appendShots(std::string& svg, const std::vector<ShotRecord>& shots) {
    const double ballRadius = host::kDefaultBallRadius * kScale;
    for (const auto& shot : shots) {
        if (!shot.fired) continue;
        svg += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{:.1f}\" fill=\"{}\" fill-opacity=\"0.06\"/>\n", px(shot.target.X),
                           py(shot.target.Z), ballRadius, shot.saved ? kSaveColour : kGoalColour);
    }
    for (const auto& shot : shots) {
        if (!shot.fired) continue;
        const double x = px(shot.target.X), y = py(shot.target.Z);
        svg += shot.saved ? saveMarker(x, y) : goalMarker(x, y);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"10\" fill=\"#333\">{}</text>\n", x + 8.0, y - 6.0,
                           shot.number);
    }
}

// What the marks and the disc mean, and which side is the keeper's left.
void appendLegend(std::string& svg, const RunTally& tally) {
    svg += saveMarker(kLeft + 8.0, kLegendTop);
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"14\" fill=\"#222\">saved ({})</text>\n", kLeft + 22.0,
                       kLegendTop + 5.0, tally.total.saves);
    svg += goalMarker(kLeft + 158.0, kLegendTop);
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"14\" fill=\"#222\">goal ({})</text>\n", kLeft + 172.0,
                       kLegendTop + 5.0, tally.total.goals());
    svg += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"10\" fill=\"#777\" fill-opacity=\"0.15\"/>\n", kLeft + 308.0,
                       kLegendTop);
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"14\" fill=\"#222\">shaded disc: the ball's size at its aim "
                       "point; number: the shot's place in the drill</text>\n",
                       kLeft + 324.0, kLegendTop + 5.0);
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"12\" fill=\"#555\">keeper's left</text>\n", kLeft,
                       py(0.0) + 24.0);
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"12\" fill=\"#555\" text-anchor=\"end\">keeper's right</text>\n",
                       kWidth - kLeft, py(0.0) + 24.0);
}

// The last drill that counted a shot: one started just before the session
// ended would show an empty goal.
DrillRecord drillShown(const RunResult& result) {
    for (auto drill = result.drills.rbegin(); drill != result.drills.rend(); ++drill) {
        if (!drill->shots.empty()) return *drill;
    }
    return result.drills.empty() ? DrillRecord{} : result.drills.back();
}

}  // namespace

std::string shotMapSvg(const RunResult& result) {
    const DrillRecord drill = drillShown(result);
    const RunTally tally = tallyShots(drill.shots);
    std::string svg;
    appendHeading(svg, result, drill, tally);
    appendMouth(svg);
    appendZones(svg, tally);
    appendGoalFrame(svg);
    appendShots(svg, drill.shots);
    appendLegend(svg, tally);
    svg += "</svg>\n";
    return svg;
}

}  // namespace sim
