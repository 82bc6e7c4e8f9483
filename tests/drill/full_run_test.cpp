// A whole 50-shot drill through the real plugin library on the stand-in host,
// with the kit's scripted keeper: some shots touched, some scored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "drill/shot_zone.h"
#include "kit/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using testkit::opsNamed;

int pointsFor(Vector target) {
    // The aim point lies inside exactly one zone of the table.
    for (const auto& zone : shotZones) {
        if (target.X >= zone.minX && target.X <= zone.maxX && target.Z >= zone.minZ && target.Z <= zone.maxZ) {
            return zone.savePoints();
        }
    }
    ADD_FAILURE() << "target outside every zone";
    return 0;
}

using FullRun = testkit::PluginTest;

TEST_F(FullRun, FiftyShotsAreCountedAndTheRunStops) {
    std::srand(5150);
    host.console().execute("beginVandrel");

    // Every third shot goes in; the keeper touches the others.
    auto saved = [](int shot) { return shot % 3 != 0; };
    testkit::ScriptedKeeper keeper(host, saved, 8.0);
    keeper.playUntil([](const testkit::HudCounts& hud) { return hud.completed; }, 120 * 60 * 10);

    // A fired shot shows as a GenerateShot in the journal; a save scores its zone's points.
    const auto fired = opsNamed(host.journal().entries(), host::Call::ServerGenerateShot);
    const int shots = static_cast<int>(fired.size());
    int expectedSaves = 0, expectedGoals = 0, expectedScore = 0;
    for (int shot = 1; shot <= shots; ++shot) {
        if (saved(shot)) {
            ++expectedSaves;
            expectedScore += pointsFor(std::get<Vector>(fired[shot - 1].args[1]));
        } else {
            ++expectedGoals;
        }
    }
    ASSERT_EQ(shots, 50);
    EXPECT_EQ(expectedSaves + expectedGoals, 50);
    EXPECT_EQ(host.world().explosions, expectedGoals);
    EXPECT_EQ(opsNamed(host.journal().entries(), host::Call::CvarManagerLog).size(), 51u)
        << "the start line and one speed line per shot";

    // The run ends at the next reset; from then on the tick does nothing.
    for (int i = 0; i < 240; ++i) keeper.playFrame();
    host.journal().clear();
    for (int i = 0; i < 10; ++i) host.frame([&] { keeper.step(); });
    EXPECT_TRUE(opsNamed(host.journal().entries(), host::Call::GameGetGameEventAsServer).empty());
    std::vector<std::string> texts;
    for (const auto& text : host.canvas().texts) texts.push_back(text.text);
    EXPECT_THAT(texts, ElementsAre("Score: " + std::to_string(expectedScore),
                                   "Saves/Attempts: " + std::to_string(expectedSaves) + "/50", "Drill Completed"));

    host.console().execute("exitVandrel");
    EXPECT_EQ(host.hooks().count(), 0);
    EXPECT_EQ(host.drawables().count(), 0);
}

}  // namespace
