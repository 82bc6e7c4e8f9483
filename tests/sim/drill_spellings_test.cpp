// The simulator watches the drill only as a host could, so it spells what it
// reads of the drill its own way: sim/ includes nothing from drill/. These
// checks keep each of its spellings in step with the drill's own: the HUD's
// texts, the speed line, the goal mouth's zones in the drill's order, and the
// shots in a drill.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "drill/console_lines.h"
#include "drill/engine.h"
#include "drill/hud_layout.h"
#include "drill/shot_zone.h"
#include "kit/host_fixture.h"
#include "sim/console_report.h"
#include "sim/field.h"
#include "sim/hud_text.h"
#include "sim/shot_log.h"

namespace {

TEST(SimulatorSpellings, AreTheDrillsHudTextsAndSpeedLine) {
    EXPECT_EQ(sim::kHudScorePrefix, std::string_view(drill::kHudScorePrefix));
    EXPECT_EQ(sim::kHudCountsPrefix, std::string_view(drill::kHudCountsPrefix));
    EXPECT_EQ(sim::kHudCompleted, std::string_view(drill::kHudCompleted));
    EXPECT_EQ(sim::kSpeedLinePrefix, std::string_view(drill::kSpeedLinePrefix));
    EXPECT_EQ(sim::kShotsPerDrill, kShotsPerRun);
}

// The lines the engine draws at the end of a run read back, through the
// simulator's reader, as the counters they were drawn from.
using SimulatorReadsTheHud = testkit::EngineTest;

TEST_F(SimulatorReadsTheHud, AsTheEngineDrawsIt) {
    engine->startDrill();
    arrange([&](RunState& run) {
        run.score = 1138;
        run.saves = 29;
        run.attempts = kShotsPerRun;
    });
    host.drawables().draw();
    const auto& texts = host.canvas().texts;
    ASSERT_EQ(texts.size(), 3u);
    const sim::HudLine score = sim::readHudLine(texts[0].text);
    const sim::HudLine counts = sim::readHudLine(texts[1].text);
    const sim::HudLine completed = sim::readHudLine(texts[2].text);
    EXPECT_EQ(score.kind, sim::HudLine::Kind::Score) << texts[0].text;
    EXPECT_EQ(score.score, 1138);
    EXPECT_EQ(counts.kind, sim::HudLine::Kind::Counts) << texts[1].text;
    EXPECT_EQ(counts.saves, 29);
    EXPECT_EQ(counts.attempts, kShotsPerRun);
    EXPECT_EQ(completed.kind, sim::HudLine::Kind::Completed) << texts[2].text;
}

// The simulator names, tallies and draws zones by their index in its own
// table, and takes that index from an aim point (zoneOf): both must follow
// the drill's table row for row.
TEST(SimulatorZones, FollowTheDrillsZonesRowForRow) {
    static_assert(sim::kZones.size() == shotZones.size(), "the simulator needs one zone per row of shotZones");
    for (std::size_t i = 0; i < shotZones.size(); ++i) {
        const ShotZone& drill = shotZones[i];
        const sim::GoalZone& seen = sim::kZones[i];
        SCOPED_TRACE(seen.name);
        // The simulator keeps its own rounding of the column edges.
        EXPECT_NEAR(seen.minX, drill.minX, 0.001f);
        EXPECT_NEAR(seen.maxX, drill.maxX, 0.001f);
        EXPECT_NEAR(seen.minZ, drill.minZ, 0.001f);
        EXPECT_NEAR(seen.maxZ, drill.maxZ, 0.001f);
        const Vector middle{(drill.minX + drill.maxX) / 2.0f, sim::kGoalLineY, (drill.minZ + drill.maxZ) / 2.0f};
        EXPECT_EQ(sim::zoneOf(middle), static_cast<int>(i));
    }
}

}  // namespace
