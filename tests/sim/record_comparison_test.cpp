// Two records of a session of several drills compared drill by drill: the
// first drill of one side with the first of the other, so that shot 2 of
// drill 2 is never set beside shot 2 of drill 1, and a drill only one side
// ran is said to be so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/program.h"
#include "sim/comparison_report.h"
#include "sim/record_comparison.h"
#include "sim/summary.h"

namespace {

using nlohmann::json;

// Builds two small made-up sessions, compares them with compareRecords and checks the text and
// JSON reports made from the result. Shots go into drills and drills into a RunResult; each side
// is then a name, a trace file on disk and the summary JSON of its run. Times are laid out from
// kStart by drill and shot number, so the one trace line that differs falls at the moment a known
// shot is counted.
constexpr double kStart = 1767225600000.0;

// Times come from the numbers alone: shot 2 of drill 2 is fired at kStart + 22000 and counted at
// kStart + 22500. A drill lasts 9000, so its shots stay inside it up to number 8.
sim::ShotRecord shot(int drill, int n, int zone, bool saved, long long points) {
    sim::ShotRecord s;
    s.drill = drill;
    s.number = n;
    s.fired = true;
    s.zone = zone;
    s.target = {0, -5120, 100};
    s.speed = 1300;
    s.firedAt = kStart + 10000.0 * drill + 1000.0 * n;
    s.saved = saved;
    s.points = points;
    s.countedAt = s.firedAt + 500.0;
    return s;
}

sim::DrillRecord drill(int number, sim::DrillEnd end, std::vector<sim::ShotRecord> shots) {
    sim::DrillRecord d;
    d.number = number;
    d.end = end;
    d.startedAt = kStart + 10000.0 * number;
    d.endedAt = d.startedAt + 9000.0;
    // The totals are summed from the shots and so cannot disagree with them: drill 2 of the old
    // session gets 2 attempts, 2 saves and a score of 13 + 20 = 33.
    for (const auto& s : shots) {
        d.attempts += 1;
        d.saves += s.saved ? 1 : 0;
        d.score += static_cast<int>(s.points);
    }
    d.shots = std::move(shots);
    return d;
}

// The old build's session: a completed drill, then one left after two shots.
sim::RunResult oldSession() {
    sim::RunResult run;
    run.end = sim::RunEnd::Interrupted;
    run.stoppedBy = "window closed";
    run.clockStart = kStart;
    run.endedAt = kStart + 40000.0;
    run.drills = {drill(1, sim::DrillEnd::Completed, {shot(1, 1, 0, true, 100), shot(1, 2, 1, false, 0)}),
                  drill(2, sim::DrillEnd::Exited, {shot(2, 1, 4, true, 13), shot(2, 2, 1, true, 20)})};
    return run;
}

// The new build's: drill 2's second save worth more, and a third drill.
sim::RunResult newSession() {
    sim::RunResult run = oldSession();
    // The drill is rebuilt whole because drill() sums the score; changing the shot's points alone
    // would leave 33 where 53 belongs.
    run.drills[1] = drill(2, sim::DrillEnd::Exited, {shot(2, 1, 4, true, 13), shot(2, 2, 1, true, 40)});
    run.drills.push_back(drill(3, sim::DrillEnd::SessionEnded, {shot(3, 1, 5, true, 40)}));
    return run;
}

// A trace of a few lines, the two sides parting at the counting of drill 2's second shot.
std::string traceOf(const std::string& dir, const char* name, int scoreDrawn) {
    const std::string path = dir + "/" + name + ".jsonl";
    // This is when shot 2 of drill 2 is counted, which ties the differing line to that shot. The
    // cast keeps the time a whole number in the text, as to_string of a double would add decimals.
    const long long t = static_cast<long long>(kStart) + 22500;
    testkit::writeFile(path, "{\"session\":{}}\n{\"t\":" + std::to_string(static_cast<long long>(kStart)) +
                                 ",\"fire\":\"load\",\"args\":[]}\n{\"t\":" + std::to_string(t) +
                                 ",\"op\":\"CanvasWrapper::DrawString\",\"obj\":\"canvas\",\"args\":[\"Score: " +
                                 std::to_string(scoreDrawn) + "\",5,5,true,false]}\n");
    return path;
}

// Both traces go into one fresh directory, so their names must differ. 33 and 53 are drill 2's
// scores in oldSession() and newSession(); if those shots change, these must follow.
sim::RecordComparison compared(const sim::RunResult& oldRun, const sim::RunResult& newRun) {
    const std::string dir = testkit::freshDir("drill-by-drill");
    const sim::SimSettings settings;
    return sim::compareRecords({"old.so", traceOf(dir, "old", 33), sim::summaryJson(settings, oldRun)},
                               {"new.so", traceOf(dir, "new", 53), sim::summaryJson(settings, newRun)});
}

TEST(CompareDrillByDrill, SetsEachDrillBesideTheSameDrillOfTheOtherSide) {
    const sim::RecordComparison c = compared(oldSession(), newSession());
    EXPECT_FALSE(c.identical());
    ASSERT_EQ(c.drillCount(), 3u);
    ASSERT_EQ(c.shots.size(), 2u);
    // Drill 1 and shot 1 of drill 2 are equal on both sides and left out, so the first entry is
    // the save that went from 20 points to 40.
    EXPECT_EQ(c.shots[0].drill, 2);
    EXPECT_EQ(c.shots[0].n, 2);
    EXPECT_EQ(c.shots[0].changed, std::vector<std::string>{"points"});
    EXPECT_EQ(c.shots[1].drill, 3);
    EXPECT_EQ(c.shots[1].n, 1);
    EXPECT_FALSE(c.shots[1].oldShot) << "the old run had no third drill";
    ASSERT_TRUE(c.first && c.first->drill && c.first->shot);
    EXPECT_EQ(*c.first->drill, 2);
    EXPECT_EQ(*c.first->shot, 2);

    const std::string report = sim::comparisonReport(c);
    EXPECT_NE(report.find(", during drill 2, shot 2\n"), std::string::npos) << report;
    // Five pairs: two in drill 1, two in drill 2, and drill 3's single shot, which has no partner
    // and so counts as differing.
    EXPECT_NE(report.find("Shots that differ: 2 of 5 (* marks what changed; 2.7 is shot 7 of drill 2)\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\n   2.2  old  top centre"), std::string::npos) << report;
    EXPECT_NE(report.find("\n   3.1  old  (no shot)"), std::string::npos) << report;
    EXPECT_NE(report.find("Drill 1 (old completed, new completed):\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Drill 2 (old exited, new exited):\n"), std::string::npos) << report;
    // Summed over the session the scores would be 133 and 193.
    EXPECT_NE(report.find("Score 33 -> 53 (+20); goals 0; cleared by the keeper 0\n"), std::string::npos)
        << "drill 2's own score, not the session's: " << report;
    EXPECT_NE(report.find("Score 100; goals 1; cleared by the keeper 0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Drill 3: only in the new run (session ended, 1 shots, 1 saves, score 40)\n"),
              std::string::npos)
        << report;

    const json out = json::parse(sim::comparisonJson(c));
    EXPECT_EQ(out["identical"], false);
    EXPECT_EQ(out["first_difference"]["drill"], 2);
    ASSERT_EQ(out["drills"].size(), 3u);
    EXPECT_EQ(out["drills"][1]["old"]["score"], 33);
    EXPECT_EQ(out["drills"][1]["new"]["score"], 53);
    // A drill both sides ran lists six zones, used or not; drill 3, run by one side, has an empty
    // list.
    EXPECT_EQ(out["drills"][1]["zones"].size(), 6u);
    EXPECT_TRUE(out["drills"][2]["old"].is_null());
    EXPECT_EQ(out["drills"][2]["new"]["end"], "session ended");
    EXPECT_EQ(out["drills"][2]["zones"], json::array());
    EXPECT_EQ(out["shots"][0]["drill"], 2);
    EXPECT_EQ(out["shots"][1]["old"], nullptr);
}

TEST(CompareDrillByDrill, IdenticalSessionsNameEachDrill) {
    const std::string dir = testkit::freshDir("identical-drills");
    const sim::RunResult run = oldSession();
    const std::string trace = traceOf(dir, "both", 33);
    // Both sides share one trace file and one run, so only the .so names differ, and that must not
    // count as a difference.
    const sim::RecordComparison c = sim::compareRecords({"old.so", trace, sim::summaryJson({}, run)},
                                                        {"new.so", trace, sim::summaryJson({}, run)});
    EXPECT_TRUE(c.identical());
    const std::string report = sim::comparisonReport(c);
    EXPECT_NE(report.find("the same 3 trace lines and the same 4 shots.\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Drill 1 (completed): Score 100, 1 saves of 2 shots (50.0%).\n"
                          "Drill 2 (exited): Score 33, 2 saves of 2 shots (100.0%).\n"),
              std::string::npos)
        << report;
}

}  // namespace
