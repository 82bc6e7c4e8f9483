// What a run leaves for people: the progress lines, the closing table,
// summary.json and the shot map, from runs made up here: one drill, and a
// session of three.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sim/console_report.h"
#include "sim/shot_map.h"
#include "sim/summary.h"

namespace {

using nlohmann::json;

// Feeds hand-made run records to the report writers and checks the progress lines, the closing
// table, the summary JSON and the shot map. madeUpRun() gives one completed drill and
// madeUpSession() extends it with two more, so a change to the first reaches the session tests as
// well. Totals, HUD texts and times are typed in beside the shots and must agree with them, since
// the expected strings are worked out from both. Times are in milliseconds from kStart, and some
// reports turn them into seconds.
constexpr double kStart = 1767225600000.0;

// touch is the delay in milliseconds from firing to the first touch: 480.0 becomes 0.48 s in the
// progress line and 480.0 in the summary's reaction_ms. Left empty, touchedAt stays unset, and the
// reports give "untouched" and null.
sim::ShotRecord shot(int n, int zone, Vector target, float speed, bool saved, long long points,
                     std::optional<double> touch, int drill = 1) {
    sim::ShotRecord s;
    s.drill = drill;
    s.number = n;
    s.fired = true;
    s.zone = zone;
    s.target = target;
    s.start = {0, -1900, 200};
    s.speed = speed;
    s.firedAt = kStart + 1000.0 * n;
    if (touch) s.touchedAt = s.firedAt + *touch;
    s.saved = saved;
    s.points = points;
    s.countedAt = s.firedAt + 2000.0;
    return s;
}

sim::RunResult madeUpRun() {
    sim::RunResult run;
    run.end = sim::RunEnd::Completed;
    run.clockStart = kStart;
    run.endedAt = kStart + 9000.0;
    run.exec = "beginVandrel";
    run.cvars = {{"disableControls", "1"}, {"vandrel_difficulty", "400.0"}};
    sim::DrillRecord drill;
    drill.number = 1;
    drill.startedAt = kStart;
    // Zone 0 gets a save and a goal, zone 4 a save, and the other four zones stay empty, so the
    // table has a partial rate, a full one and rows without shots.
    drill.shots = {shot(1, 0, {700, -5120, 500}, 1200, true, 100, 480.0), shot(2, 0, {600, -5120, 450}, 1300, false, 0, {}),
                   shot(3, 4, {0, -5120, 100}, 1500, true, 13, 250.0)};
    // Nothing sums these from the shots, so they must be kept in step by hand: 100 + 0 + 13 = 113,
    // two saves, three attempts.
    drill.score = 113;
    drill.saves = 2;
    drill.attempts = 3;
    drill.completedAt = kStart + 8000.0;
    drill.endedAt = kStart + 8000.0;
    drill.end = sim::DrillEnd::Completed;
    run.drills = {drill};
    run.hud.score = 113;
    run.hud.saves = 2;
    run.hud.attempts = 3;
    run.hud.texts = {"Score: 113", "Saves/Attempts: 2/3", "Drill Completed"};
    return run;
}

// A person's session: the drill above, one they left with "exitVandrel"
// after two shots, and one under way when they closed the window.
sim::RunResult madeUpSession() {
    sim::RunResult run = madeUpRun();
    run.end = sim::RunEnd::Interrupted;
    run.stoppedBy = "window closed";
    // completedAt is not set for this drill, which is why its completed_t is null in the summary.
    sim::DrillRecord exited;
    exited.number = 2;
    exited.startedAt = kStart + 10000.0;
    exited.shots = {shot(1, 2, {-700, -5120, 500}, 1400, true, 100, 300.0, 2),
                    shot(2, 3, {700, -5120, 100}, 1400, false, 0, {}, 2)};
    exited.score = 100;
    exited.saves = 1;
    exited.attempts = 2;
    exited.endedAt = kStart + 16000.0;
    exited.end = sim::DrillEnd::Exited;
    sim::DrillRecord underWay;
    underWay.number = 3;
    underWay.startedAt = kStart + 17000.0;
    underWay.shots = {shot(1, 5, {-700, -5120, 100}, 1100, true, 40, 200.0, 3)};
    underWay.score = 40;
    underWay.saves = 1;
    underWay.attempts = 1;
    underWay.endedAt = kStart + 20000.0;
    underWay.end = sim::DrillEnd::SessionEnded;
    run.drills.push_back(exited);
    run.drills.push_back(underWay);
    run.endedAt = kStart + 20000.0;
    // The HUD shows the last drill alone, so the figures copied from madeUpRun() are replaced with
    // 40 and 1/1, not with the session's 253 and 4/6.
    run.hud.score = 40;
    run.hud.saves = 1;
    run.hud.attempts = 1;
    run.hud.texts = {"Score: 40", "Saves/Attempts: 1/1"};
    return run;
}

// Takes drill and shot numbers counted from 1, as the reports print them. at() throws on a number
// past the end and also on 0, which wraps round to a huge index. The reference points into run, so
// with a temporary run it is good only until the end of the full expression.
const sim::ShotRecord& shotOf(const sim::RunResult& run, std::size_t drill, std::size_t n) {
    return run.drills.at(drill - 1).shots.at(n - 1);
}

TEST(ConsoleReport, StampsLinesAndWritesOneLinePerShot) {
    EXPECT_EQ(sim::stampedLine(kStart + 12345.0, kStart, "SPEED == 1300"), "[    12.345] SPEED == 1300");
    const auto run = madeUpRun();
    EXPECT_EQ(sim::progressLine(shotOf(run, 1, 1)), "shot  1/50  top left      speed 1200  saved  +100  first touch 0.48 s");
    EXPECT_EQ(sim::progressLine(shotOf(run, 1, 2)), "shot  2/50  top left      speed 1300  goal     +0  untouched");
    // Shot numbers restart at 1 in each drill, so a shot of drill 3 names its drill; the drill 1
    // lines above have no such prefix.
    EXPECT_EQ(sim::progressLine(shotOf(madeUpSession(), 3, 1)),
              "drill 3 shot  1/50  bottom right  speed 1100  saved   +40  first touch 0.20 s");
}

TEST(ConsoleReport, ClosesWithTheHudAndATablePerZone) {
    const std::string report = sim::finalReport(madeUpRun());
    EXPECT_NE(report.find("HUD: Score: 113 | Saves/Attempts: 2/3 | Drill Completed\n"), std::string::npos) << report;
    // Zone 0 holds shots 1 and 2: one save in two is 50.0%, and (1200 + 1300) / 2 is 1250.0.
    EXPECT_NE(report.find("top left            2      1      50.0%      1250.0\n"), std::string::npos) << report;
    // An empty zone keeps its row, with dashes where a rate or a mean would need a division by
    // zero.
    EXPECT_NE(report.find("top centre          0      0          -           -\n"), std::string::npos) << report;
    // The mean is taken over the shots, 4000 / 3 = 1333.3; averaging the two zone means would give
    // 1375.0.
    EXPECT_NE(report.find("All shots           3      2      66.7%      1333.3\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Total score 113 (2 saves, 1 goals in 3 shots)"), std::string::npos) << report;
    EXPECT_EQ(report.find("Drill"), report.find("Drill Completed")) << "one drill is not named: " << report;
}

// The earlier drills a line each, then the last in full: its table and its
// score alone, never the session's sum.
TEST(ConsoleReport, ReportsEachDrillOfASessionTheLastInFull) {
    const std::string report = sim::finalReport(madeUpSession());
    // One string runs from the HUD line to the table head, so the order of the parts and the blank
    // lines between them are checked along with the figures.
    EXPECT_NE(report.find("HUD: Score: 40 | Saves/Attempts: 1/1\n\n"
                          "3 drills in this session:\n"
                          "Drill  1  completed      score   113  2 saves, 1 goals in 3 shots (66.7%)\n"
                          "Drill  2  exited         score   100  1 saves, 1 goals in 2 shots (50.0%)\n"
                          "\nDrill 3, the last (session ended):\n"
                          "Zone            Shots  Saves  Save rate  Mean speed\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("bottom right        1      1     100.0%      1100.0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("top left            0      0          -           -\n"), std::string::npos) << report;
    EXPECT_NE(report.find("All shots           1      1     100.0%      1100.0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Total score 40 (1 saves, 0 goals in 1 shots)"), std::string::npos) << report;
}

TEST(Summary, RecordsSettingsSeedShotsAndTotals) {
    sim::SimSettings settings;
    settings.seed = 5;
    settings.keeperSkill = 0.25;
    const json summary = json::parse(sim::summaryJson(settings, madeUpRun()));
    EXPECT_EQ(summary["seed"], 5);
    EXPECT_EQ(summary["settings"]["keeper_skill"], 0.25);
    EXPECT_EQ(summary["settings"]["frame_hz"], 120);
    EXPECT_EQ(summary["settings"]["cvars"], (json{{"disableControls", "1"}, {"vandrel_difficulty", "400.0"}}));
    ASSERT_EQ(summary["drills"].size(), 1u);
    const json& drill = summary["drills"][0];
    EXPECT_EQ(drill["n"], 1);
    EXPECT_EQ(drill["end"], "completed");
    EXPECT_EQ(drill["start_t"], kStart);
    EXPECT_EQ(drill["end_t"], kStart + 8000.0);
    EXPECT_EQ(drill["completed_t"], kStart + 8000.0);
    ASSERT_EQ(drill["shots"].size(), 3u);
    const json& first = drill["shots"][0];
    EXPECT_EQ(first["zone"], "top left");
    EXPECT_EQ(first["target"], json::array({700.0, -5120.0, 500.0}));
    EXPECT_EQ(first["speed"], 1200.0);
    EXPECT_EQ(first["outcome"], "save");
    EXPECT_EQ(first["reaction_ms"], 480.0);
    // Shot 1 is fired 1000 ms after kStart; this field is in seconds, while reaction_ms stays in
    // milliseconds.
    EXPECT_EQ(first["fire_s"], 1.0);
    EXPECT_TRUE(drill["shots"][1]["reaction_ms"].is_null());
    EXPECT_EQ(drill["shots"][1]["outcome"], "goal");
    EXPECT_EQ(drill["totals"]["attempts"], 3);
    EXPECT_EQ(drill["totals"]["saves"], 2);
    EXPECT_EQ(drill["totals"]["score"], 113);
    // Null rather than 0, which would read as a zone where shots were let in.
    EXPECT_TRUE(drill["zones"][1]["save_rate"].is_null()) << "no shot at the top centre";
    EXPECT_EQ(summary["hud"], json::array({"Score: 113", "Saves/Attempts: 2/3", "Drill Completed"}));
    EXPECT_EQ(summary["end"], "completed");
    for (const char* pooled : {"shots", "zones", "totals", "completed_t"}) {
        EXPECT_FALSE(summary.contains(pooled)) << pooled << " belongs to a drill, not to the session";
    }
    settings.seed.reset();
    EXPECT_TRUE(json::parse(sim::summaryJson(settings, madeUpRun()))["seed"].is_null());
}

TEST(Reports, CountTheSavesTheKeeperMadeByClearingAShotThatGotAway) {
    sim::RunResult run = madeUpRun();
    EXPECT_NE(sim::finalReport(run).find("Cleared by the keeper: 0 of the saves"), std::string::npos);
    // A reference into run, so the flags set below show up in the reports made from run
    // afterwards.
    std::vector<sim::ShotRecord>& shots = run.drills[0].shots;
    shots[2].cleared = true;  // a save
    shots[1].cleared = true;  // a goal: the touch did not keep it out, so it is no clearance
    EXPECT_EQ(sim::progressLine(shots[2]),
              "shot  3/50  bottom centre speed 1500  saved   +13  first touch 0.25 s  cleared");
    EXPECT_EQ(sim::progressLine(shots[1]), "shot  2/50  top left      speed 1300  goal     +0  untouched");
    EXPECT_NE(sim::finalReport(run).find("Cleared by the keeper: 1 of the saves"), std::string::npos);

    // The element is copied, as the parsed document is a temporary and a reference into it would
    // dangle.
    const json drill = json::parse(sim::summaryJson(sim::SimSettings{}, run))["drills"][0];
    EXPECT_EQ(drill["totals"]["cleared"], 1);
    EXPECT_EQ(drill["shots"][0]["cleared"], false);
    // The record says true, but the summary writes the flag only for a save, so the flags of the
    // shots agree with the total of 1.
    EXPECT_EQ(drill["shots"][1]["cleared"], false);
    EXPECT_EQ(drill["shots"][2]["cleared"], true);
}

// Each drill of a session on its own, in order: its shots numbered from 1,
// its zones and totals its own, and how it ended.
TEST(Summary, HoldsEachDrillOfASessionApart) {
    const json summary = json::parse(sim::summaryJson(sim::SimSettings{}, madeUpSession()));
    const json& drills = summary["drills"];
    // Stops here on a wrong count, because the loop below indexes expected, which has three rows,
    // by the drill's position.
    ASSERT_EQ(drills.size(), 3u);
    struct Expected {
        const char* end;
        int shots, saves, goals, score;
        const char* zoneWithAShot;
    };
    const Expected expected[] = {
        {"completed", 3, 2, 1, 113, "top left"},
        {"exited", 2, 1, 1, 100, "top right"},
        {"session ended", 1, 1, 0, 40, "bottom right"},
    };
    for (std::size_t i = 0; i < drills.size(); ++i) {
        const json& drill = drills[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.end);
        EXPECT_EQ(drill["n"], i + 1);
        EXPECT_EQ(drill["end"], e.end);
        ASSERT_EQ(drill["shots"].size(), static_cast<std::size_t>(e.shots));
        for (int n = 0; n < e.shots; ++n) EXPECT_EQ(drill["shots"][n]["n"], n + 1);
        EXPECT_EQ(drill["totals"]["attempts"], e.shots);
        EXPECT_EQ(drill["totals"]["saves"], e.saves);
        EXPECT_EQ(drill["totals"]["goals"], e.goals);
        EXPECT_EQ(drill["totals"]["score"], e.score);
        // The zone rows together must account for the drill's own shots: drill 2 has to give 2,
        // where shots pooled from the session would give 6.
        int zoned = 0;
        for (const json& zone : drill["zones"]) zoned += zone["attempts"].get<int>();
        EXPECT_EQ(zoned, e.shots);
        for (const json& zone : drill["zones"]) {
            if (zone["zone"] == e.zoneWithAShot) {
                EXPECT_GT(zone["attempts"], 0);
            }
        }
    }
    EXPECT_TRUE(drills[0]["completed_t"].is_number());
    EXPECT_TRUE(drills[1]["completed_t"].is_null());
    EXPECT_EQ(drills[1]["start_t"], kStart + 10000.0);
    EXPECT_EQ(drills[1]["end_t"], kStart + 16000.0);
    // How the session ended is kept apart from its drills: the first was completed, yet the whole
    // was interrupted.
    EXPECT_EQ(summary["end"], "interrupted");
    EXPECT_EQ(summary["stopped_by"], "window closed");
}

TEST(ShotMap, MarksEachShotOnTheKeepersSideOfTheGoal) {
    const std::string svg = sim::shotMapSvg(madeUpRun());
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    ASSERT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("</svg>\n"), std::string::npos);
    // Two saves and a goal, plus one of each in the legend.
    auto count = [&](const std::string& needle) {
        int n = 0;
        for (auto at = svg.find(needle); at != std::string::npos; at = svg.find(needle, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("r=\"7\" fill=\"#1f8a3b\""), 3);
    EXPECT_EQ(count("stroke=\"#c62828\" stroke-width=\"3.5\""), 2);
    // Shot 1 aims at X = 700, the keeper's left: the left of the picture.
    const auto mark = svg.find("<circle cx=\"");
    ASSERT_NE(mark, std::string::npos);
    const auto firstSave = svg.find("r=\"7\" fill=\"#1f8a3b\"");
    // From the first save mark's radius this looks back to the nearest cx, so it relies on cx
    // being written before r in the circle. The + 4 skips the characters cx=" and stod then reads
    // up to the closing quote.
    const auto cx = svg.rfind("cx=\"", firstSave);
    EXPECT_LT(std::stod(svg.substr(cx + 4)), 250.0);
    EXPECT_NE(svg.find("top left  1/2 saved"), std::string::npos);
    EXPECT_NE(svg.find("bottom centre  1/1 saved"), std::string::npos);
    // The closing < pins the end of the text, so 113 cannot be the start of a longer number.
    EXPECT_NE(svg.find("Shot map: 3 shots, 2 saved, 1 goals, score 113<"), std::string::npos);
}

// Of a session it draws one drill, the last that counted a shot, and says
// which: shots numbered alike from two drills would read as one.
TEST(ShotMap, DrawsTheLastDrillOfASessionThatCountedAShot) {
    sim::RunResult session = madeUpSession();
    // The second pass adds a drill 4 without shots to the same session, so the order of the passes
    // matters. The picture stays on drill 3 while the title goes from "of 3" to "of 4".
    for (bool emptyLast : {false, true}) {
        if (emptyLast) {
            sim::DrillRecord started;
            started.number = 4;
            started.end = sim::DrillEnd::SessionEnded;
            session.drills.push_back(started);
        }
        const std::string svg = sim::shotMapSvg(session);
        EXPECT_NE(svg.find("Shot map of drill 3 of " + std::to_string(session.drills.size()) +
                           " (session ended): 1 shots, 1 saved, 0 goals, score 40<"),
                  std::string::npos)
            << svg;
        EXPECT_NE(svg.find("bottom right  1/1 saved"), std::string::npos);
        EXPECT_NE(svg.find("top left  0/0 saved"), std::string::npos) << "drill 1's shots are not drawn";
    }
}

}  // namespace
