// A whole 50-shot drill through the real plugin library on the stand-in host,
// with a scripted keeper: some shots touched, some scored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "shot_zone.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using testing_support::opsNamed;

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

using FullRun = testing_support::PluginTest;

TEST_F(FullRun, FiftyShotsAreCountedAndTheRunStops) {
    std::srand(5150);
    host.execute("beginVandrel");

    int shots = 0, expectedSaves = 0, expectedGoals = 0, expectedScore = 0;
    std::size_t journalSeen = 0;
    auto keeper = [&] {
        // A fired shot shows as a new GenerateShot in the journal.
        const auto& entries = host.journal().entries();
        const host::JournalEntry* fired = nullptr;
        for (; journalSeen < entries.size(); ++journalSeen) {
            if (entries[journalSeen].name == "ServerWrapper::GenerateShot") fired = &entries[journalSeen];
        }
        if (fired == nullptr) return;
        const Vector target = std::get<Vector>(fired->args[1]);
        ++shots;
        host.world().ball.velocity = {};
        if (shots % 3 == 0) {
            host.world().ball.location = {0.0f, -5400.0f, 200.0f};
            ++expectedGoals;
        } else {
            host.fireHook(kBallHitFunction);
            ++expectedSaves;
            expectedScore += pointsFor(target);
        }
    };

    int frames = 0;
    for (; frames < 120 * 60 * 10; ++frames) {
        host.frame(keeper);
        host.advance(8);
        const auto& texts = host.canvas().texts;
        if (texts.size() == 3 && texts[2].text == "Drill Completed") break;
    }
    ASSERT_EQ(shots, 50);
    EXPECT_EQ(expectedSaves + expectedGoals, 50);
    EXPECT_EQ(host.world().explosions, expectedGoals);
    EXPECT_EQ(opsNamed(host.journal().entries(), "CVarManagerWrapper::log").size(), 51u)
        << "the start line and one speed line per shot";

    // The run ends at the next reset; from then on the tick does nothing.
    for (int i = 0; i < 240; ++i) {
        host.frame(keeper);
        host.advance(8);
    }
    host.journal().clear();
    journalSeen = 0;
    for (int i = 0; i < 10; ++i) host.frame(keeper);
    EXPECT_TRUE(opsNamed(host.journal().entries(), "GameWrapper::GetGameEventAsServer").empty());
    std::vector<std::string> texts;
    for (const auto& text : host.canvas().texts) texts.push_back(text.text);
    EXPECT_THAT(texts, ElementsAre("Score: " + std::to_string(expectedScore),
                                   "Saves/Attempts: " + std::to_string(expectedSaves) + "/50", "Drill Completed"));

    host.execute("exitVandrel");
    EXPECT_EQ(host.hookCount(), 0);
    EXPECT_EQ(host.drawableCount(), 0);
}

}  // namespace
