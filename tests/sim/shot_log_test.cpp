// Drill and shot records as the host derives them from the calls it sees.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <tuple>
#include <vector>

#include "host/host.h"
#include "sim/shot_log.h"
#include "sim/simulation.h"

namespace {

using host::JournalEntry;
using host::Value;

class ShotLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.onShotCounted([this](const sim::ShotRecord& shot) { counted.push_back(shot); });
    }
    void fire(double t, const std::string& kind, std::vector<Value> args = {}) {
        const JournalEntry entry{t, true, kind, "", std::move(args), std::nullopt};
        log.observe(*host::RecordOf(entry));
    }
    void op(double t, const std::string& name, std::vector<Value> args, std::optional<Value> ret = {}) {
        const JournalEntry entry{t, false, name, "x", std::move(args), std::move(ret)};
        log.observe(*host::RecordOf(entry));
    }
    void hud(double t, int score, int saves, int attempts, bool completed = false) {
        fire(t, "drawable");
        op(t, "CanvasWrapper::DrawString", {"Score: " + std::to_string(score), 5.0f, 5.0f, true, false});
        op(t, "CanvasWrapper::DrawString",
           {"Saves/Attempts: " + std::to_string(saves) + "/" + std::to_string(attempts), 5.0f, 5.0f, true, false});
        if (completed) op(t, "CanvasWrapper::DrawString", {std::string("Drill Completed"), 5.0f, 5.0f, true, false});
    }
    void log_(double t, const std::string& line) { op(t, "CVarManagerWrapper::log", {line}); }
    void shoot(double t, int speedLine, Vector target, float speed) {
        op(t - 500, "CVarManagerWrapper::log", {"SPEED == " + std::to_string(speedLine)});
        op(t, "ServerWrapper::GenerateShot", {Vector{0, -1900, 200}, target, speed}, Value{Vector{1, -1300, 800}});
    }

    sim::ShotLog log;
    std::vector<sim::ShotRecord> counted;
};

TEST_F(ShotLogTest, ASaveAndAGoalAsTheHudCountsThem) {
    hud(0, 0, 0, 0);
    shoot(1000, 1300, {600, -5120, 500}, 1300.0f);
    fire(1500, "hook", {std::string(kBallHitFunction)});
    fire(1600, "hook", {std::string(kBallHitFunction)});
    hud(1800, 100, 1, 1);
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_EQ(counted[0].number, 1);
    EXPECT_EQ(counted[0].zone, 0);
    EXPECT_EQ(counted[0].speed, 1300.0f);
    EXPECT_EQ(counted[0].loggedSpeed, 1300);
    EXPECT_EQ(counted[0].velocity, (Vector{1, -1300, 800}));
    EXPECT_TRUE(counted[0].saved);
    EXPECT_EQ(counted[0].points, 100);
    EXPECT_EQ(counted[0].firedAt, 1000.0);
    EXPECT_EQ(counted[0].touchedAt, 1500.0) << "the first touch after the firing";
    EXPECT_EQ(counted[0].countedAt, 1800.0);

    // A touch in the pause before the next shot belongs to no shot.
    fire(2200, "hook", {std::string(kBallHitFunction)});
    shoot(3000, 1400, {-100, -5120, 100}, 1400.0f);
    op(4000, "BallWrapper::DoExplode", {});
    hud(4000, 100, 1, 2);
    ASSERT_EQ(counted.size(), 2u);
    EXPECT_EQ(counted[1].zone, 4);
    EXPECT_FALSE(counted[1].saved);
    EXPECT_TRUE(counted[1].exploded);
    EXPECT_EQ(counted[1].points, 0);
    EXPECT_FALSE(counted[1].touchedAt);

    hud(5000, 100, 1, 2, true);
    hud(5008, 100, 1, 2, true);
    EXPECT_EQ(counted.size(), 2u) << "redrawing counts nothing";
    EXPECT_EQ(log.completedAt(), 5000.0);
    EXPECT_EQ(log.hud().texts, (std::vector<std::string>{"Score: 100", "Saves/Attempts: 1/2", "Drill Completed"}));
    ASSERT_EQ(log.drills().size(), 1u);
    EXPECT_EQ(log.drills()[0].shots.size(), 2u);
    EXPECT_EQ(log.drills()[0].end, sim::DrillEnd::Completed);
    EXPECT_EQ(log.drills()[0].completedAt, 5000.0);
}

TEST_F(ShotLogTest, TextsOutsideTheHudAndOddTextsAreNotCounts) {
    hud(0, 0, 0, 0);
    // Drawn in another callback than the HUD's: ignored.
    fire(10, "hook", {std::string(kViewportTickFunction)});
    op(10, "CanvasWrapper::DrawString", {std::string("Saves/Attempts: 1/1"), 5.0f, 5.0f, true, false});
    fire(20, "drawable");
    for (const char* text : {"Saves/Attempts: 1", "Saves/Attempts: x/1", "Saves/Attempts: 1/1/1", "Score: lots"}) {
        op(20, "CanvasWrapper::DrawString", {std::string(text), 5.0f, 5.0f, true, false});
    }
    EXPECT_TRUE(counted.empty());
}

// A HUD that counts from nothing again, with no start line logged, is a new
// drill all the same.
TEST_F(ShotLogTest, ANewRunStartsTheCountAgain) {
    hud(0, 0, 0, 0);
    shoot(1000, 1300, {600, -5120, 500}, 1300.0f);
    hud(2000, 0, 0, 1);
    hud(3000, 0, 0, 0);  // "beginVandrel" again
    shoot(4000, 1200, {0, -5120, 100}, 1200.0f);
    hud(5000, 13, 1, 1);
    ASSERT_EQ(counted.size(), 2u);
    EXPECT_EQ(counted[1].drill, 2);
    EXPECT_EQ(counted[1].number, 1);
    EXPECT_TRUE(counted[1].saved);
    EXPECT_EQ(counted[1].points, 13);
    ASSERT_EQ(log.drills().size(), 2u);
    EXPECT_EQ(log.drills()[0].end, sim::DrillEnd::Restarted);
    EXPECT_EQ(log.drills()[0].startedAt, 2000.0) << "from its first count";
}

// A session of drills as a person runs them: each from its start line to
// what ended it, its shots numbered from 1 and its counts its own, whatever
// the HUD still showed of the drill before.
TEST_F(ShotLogTest, EachDrillOfASessionRunsFromItsStartLineToItsEnd) {
    struct Step {
        const char* what;
        std::function<void(double t)> happen;  // after a shot of the drill before
        sim::DrillEnd endOfTheOneBefore;
    };
    const Step steps[] = {
        {"the HUD's completion", [this](double t) { hud(t, 13, 1, 1, true); }, sim::DrillEnd::Completed},
        {"exitVandrel", [this](double t) { fire(t, "notifier", {std::string("exitVandrel")}); }, sim::DrillEnd::Exited},
        {"an unload", [this](double t) { fire(t, "unload"); }, sim::DrillEnd::Unloaded},
        {"the next start", [this](double t) { log_(t, "******Starting vandrel*******"); }, sim::DrillEnd::Restarted},
    };
    double t = 0;
    for (const Step& step : steps) {
        log_(t += 100, "******Starting vandrel*******");
        hud(t += 100, 0, 0, 0);
        shoot(t += 1000, 1300, {600, -5120, 500}, 1300.0f);
        fire(t += 100, "hook", {std::string(kBallHitFunction)});
        hud(t += 100, 13, 1, 1);
        step.happen(t += 100);
        // A shot fired and not counted when its drill ended is no shot of the next.
        shoot(t += 1000, 1300, {600, -5120, 500}, 1300.0f);
    }
    log.endSession(t += 100);

    const auto& drills = log.drills();
    ASSERT_EQ(drills.size(), std::size(steps) + 1) << "the last start begins a drill of its own";
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].what);
        const sim::DrillRecord& drill = drills[i];
        EXPECT_EQ(drill.number, static_cast<int>(i) + 1);
        EXPECT_EQ(drill.end, steps[i].endOfTheOneBefore);
        ASSERT_EQ(drill.shots.size(), 1u);
        EXPECT_EQ(drill.shots[0].drill, drill.number);
        EXPECT_EQ(drill.shots[0].number, 1);
        EXPECT_EQ(drill.shots[0].points, 13) << "from this drill's score of 0, not the last drawing's 13";
        EXPECT_EQ(drill.score, 13);
        EXPECT_EQ(drill.saves, 1);
        EXPECT_EQ(drill.attempts, 1);
        EXPECT_LT(drill.startedAt, drill.endedAt);
    }
    EXPECT_EQ(drills.back().end, sim::DrillEnd::SessionEnded);
    EXPECT_TRUE(drills.back().shots.empty());
    EXPECT_EQ(drills.back().endedAt, t);
}

// A drill ended is not ended again, and no drill is under way between drills.
TEST_F(ShotLogTest, WhatComesBetweenDrillsEndsNothing) {
    log_(0, "******Starting vandrel*******");
    hud(100, 13, 1, 1, true);
    fire(200, "notifier", {std::string("exitVandrel")});
    fire(300, "unload");
    log.endSession(400);
    ASSERT_EQ(log.drills().size(), 1u);
    EXPECT_EQ(log.drills()[0].end, sim::DrillEnd::Completed);
    EXPECT_EQ(log.drills()[0].endedAt, 100.0);
}

// A plugin that starts drill after drill is recorded up to a bound; the
// shots of the drills past it are left out, and counted as such.
TEST_F(ShotLogTest, DrillsPastTheMostRecordedAreLeftOut) {
    double t = 0;
    for (std::size_t i = 0; i <= sim::ShotLog::kMostDrills; ++i) {
        log_(t += 10, "******Starting vandrel*******");
        hud(t += 10, 0, 0, 1);
    }
    EXPECT_EQ(log.drills().size(), sim::ShotLog::kMostDrills);
    EXPECT_EQ(log.drillsLeftOut(), 1);
    EXPECT_EQ(log.shotsLeftOut(), 1);
    EXPECT_EQ(log.drills().back().shots.size(), 1u);
}

TEST(CommandsToRun, AddTheStartUnlessTheCommandsHaveIt) {
    struct Case { const char* exec; const char* run; };
    const Case cases[] = {
        {"", "beginVandrel"},
        {"  ;  ", "beginVandrel"},
        {"vandrel_difficulty 800", "vandrel_difficulty 800; beginVandrel"},
        {"beginVandrel; vandrel_difficulty 800", "beginVandrel; vandrel_difficulty 800"},
        {"vandrel_difficulty 800;\"beginVandrel\"", "vandrel_difficulty 800;\"beginVandrel\""},
        {"say beginVandrel", "say beginVandrel; beginVandrel"},
    };
    for (const auto& c : cases) EXPECT_EQ(sim::commandsToRun(c.exec), c.run) << c.exec;
}

// Where the last shots began, as a rewind asks: each speed line stages the
// shot the HUD will count next, a GenerateShot fires the latest, and a
// plugin that logs the line every frame leaves two, not one a frame.
TEST_F(ShotLogTest, TheLastTwoStagingsWithTheirNumbersAndWhetherFired) {
    using Staging = std::tuple<double, int, bool>;
    auto stagings = [this] {
        std::vector<Staging> seen;
        for (const auto& s : log.lastStagings()) seen.emplace_back(s.t, s.number, s.fired);
        return seen;
    };
    hud(0, 0, 0, 0);
    EXPECT_EQ(stagings(), std::vector<Staging>{});
    log_(500, "SPEED == 1300");
    EXPECT_EQ(stagings(), (std::vector<Staging>{{500, 1, false}}));
    op(1000, "ServerWrapper::GenerateShot", {Vector{0, -1900, 200}, Vector{600, -5120, 500}, 1300.0f},
       Value{Vector{1, -1300, 800}});
    hud(1800, 0, 0, 1);
    log_(2500, "SPEED == 1400");
    EXPECT_EQ(stagings(), (std::vector<Staging>{{500, 1, true}, {2500, 2, false}}));
    for (int t = 2600; t < 3600; t += 8) log_(t, "SPEED == 1");
    ASSERT_EQ(log.lastStagings().size(), 2u);
    EXPECT_EQ(log.lastStagings().back().number, 2) << "nothing counted since: the same shot staged again";
}

}  // namespace
