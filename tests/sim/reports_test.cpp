// What a run leaves for people: the progress lines, the closing table,
// summary.json and the shot map, from a run made up here.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sim/console_report.h"
#include "sim/shot_map.h"
#include "sim/summary.h"

namespace {

using nlohmann::json;

constexpr double kStart = 1767225600000.0;

sim::ShotRecord shot(int n, int zone, Vector target, float speed, bool saved, long long points,
                     std::optional<double> touch) {
    sim::ShotRecord s;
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
    run.shots = {shot(1, 0, {700, -5120, 500}, 1200, true, 100, 480.0), shot(2, 0, {600, -5120, 450}, 1300, false, 0, {}),
                 shot(3, 4, {0, -5120, 100}, 1500, true, 13, 250.0)};
    run.hud.score = 113;
    run.hud.saves = 2;
    run.hud.attempts = 3;
    run.hud.completedAt = kStart + 8000.0;
    run.hud.texts = {"Score: 113", "Saves/Attempts: 2/3", "Drill Completed"};
    return run;
}

TEST(ConsoleReport, StampsLinesAndWritesOneLinePerShot) {
    EXPECT_EQ(sim::stampedLine(kStart + 12345.0, kStart, "SPEED == 1300"), "[    12.345] SPEED == 1300");
    const auto run = madeUpRun();
    EXPECT_EQ(sim::progressLine(run.shots[0]), "shot  1/50  top left      speed 1200  saved  +100  first touch 0.48 s");
    EXPECT_EQ(sim::progressLine(run.shots[1]), "shot  2/50  top left      speed 1300  goal     +0  untouched");
}

TEST(ConsoleReport, ClosesWithTheHudAndATablePerZone) {
    const std::string report = sim::finalReport(madeUpRun());
    EXPECT_NE(report.find("HUD: Score: 113 | Saves/Attempts: 2/3 | Drill Completed\n"), std::string::npos) << report;
    EXPECT_NE(report.find("top left            2      1      50.0%      1250.0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("top centre          0      0          -           -\n"), std::string::npos) << report;
    EXPECT_NE(report.find("All shots           3      2      66.7%      1333.3\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Total score 113 (2 saves, 1 goals in 3 shots)"), std::string::npos) << report;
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
    ASSERT_EQ(summary["shots"].size(), 3u);
    const json& first = summary["shots"][0];
    EXPECT_EQ(first["zone"], "top left");
    EXPECT_EQ(first["target"], json::array({700.0, -5120.0, 500.0}));
    EXPECT_EQ(first["speed"], 1200.0);
    EXPECT_EQ(first["outcome"], "save");
    EXPECT_EQ(first["reaction_ms"], 480.0);
    EXPECT_EQ(first["fire_s"], 1.0);
    EXPECT_TRUE(summary["shots"][1]["reaction_ms"].is_null());
    EXPECT_EQ(summary["shots"][1]["outcome"], "goal");
    EXPECT_EQ(summary["totals"]["attempts"], 3);
    EXPECT_EQ(summary["totals"]["saves"], 2);
    EXPECT_EQ(summary["totals"]["score"], 113);
    EXPECT_EQ(summary["totals"]["completed"], true);
    EXPECT_TRUE(summary["zones"][1]["save_rate"].is_null()) << "no shot at the top centre";
    EXPECT_EQ(summary["hud"], json::array({"Score: 113", "Saves/Attempts: 2/3", "Drill Completed"}));
    settings.seed.reset();
    EXPECT_TRUE(json::parse(sim::summaryJson(settings, madeUpRun()))["seed"].is_null());
}

TEST(Reports, CountTheSavesTheKeeperMadeByClearingAShotThatGotAway) {
    sim::RunResult run = madeUpRun();
    EXPECT_NE(sim::finalReport(run).find("Cleared by the keeper: 0 of the saves"), std::string::npos);
    run.shots[2].cleared = true;  // a save
    run.shots[1].cleared = true;  // a goal: the touch did not keep it out, so it is no clearance
    EXPECT_EQ(sim::progressLine(run.shots[2]),
              "shot  3/50  bottom centre speed 1500  saved   +13  first touch 0.25 s  cleared");
    EXPECT_EQ(sim::progressLine(run.shots[1]), "shot  2/50  top left      speed 1300  goal     +0  untouched");
    EXPECT_NE(sim::finalReport(run).find("Cleared by the keeper: 1 of the saves"), std::string::npos);

    const json summary = json::parse(sim::summaryJson(sim::SimSettings{}, run));
    EXPECT_EQ(summary["totals"]["cleared"], 1);
    EXPECT_EQ(summary["shots"][0]["cleared"], false);
    EXPECT_EQ(summary["shots"][1]["cleared"], false);
    EXPECT_EQ(summary["shots"][2]["cleared"], true);
}

TEST(ShotMap, MarksEachShotOnTheKeepersSideOfTheGoal) {
    const std::string svg = sim::shotMapSvg(madeUpRun());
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
    const auto cx = svg.rfind("cx=\"", firstSave);
    EXPECT_LT(std::stod(svg.substr(cx + 4)), 250.0);
    EXPECT_NE(svg.find("top left  1/2 saved"), std::string::npos);
    EXPECT_NE(svg.find("bottom centre  1/1 saved"), std::string::npos);
}

}  // namespace
