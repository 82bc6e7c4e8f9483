// Whole drills of the real plugin library in this process, through the
// simulator's own session: every difficulty the console takes, on and off the
// slider, completes its fifty shots, and so does a drill whose shots get away.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/ballistic_shot.h"
#include "sim/console_report.h"
#include "sim/field.h"
#include "sim/simulation.h"
#include "sim/summary.h"
#include "sim/tally.h"

namespace {

// A sanitized build runs the table for one seed: a drill there takes about
// twenty times as long, and the sanitizers look for faults the seed does not
// move much.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint32_t kSeeds[] = {1};
#else
constexpr std::uint32_t kSeeds[] = {1, 2, 3};
#endif

sim::RunResult runDrill(const std::string& exec, std::uint32_t seed,
                        std::function<Vector(Vector, Vector, float)> generateShot = {}) {
    sim::SimSettings settings;
    settings.pluginPath = VANDREL_PLUGIN_PATH;
    // The drill paces itself by its clock, not by frames; fewer frames keep
    // the sanitized build quicker (physics still steps at most 1/240 s).
    settings.frameHz = 20;
    settings.seed = seed;
    settings.exec = exec;
    settings.generateShot = std::move(generateShot);
    return sim::runSimulation(settings, {}, nullptr);
}

void expectFiftyShots(const sim::RunResult& run, const std::string& what) {
    EXPECT_EQ(run.end, sim::RunEnd::Completed) << what << ": " << run.hud.attempts << " shots counted";
    ASSERT_EQ(run.drills.size(), 1u) << what << ": a bot's run is one drill";
    EXPECT_EQ(run.drills[0].end, sim::DrillEnd::Completed) << what;
    EXPECT_EQ(run.drills[0].shots.size(), 50u) << what;
    EXPECT_EQ(run.hud.attempts, 50) << what;
    EXPECT_EQ(run.callbackExceptions, 0) << what;
}

class EveryDifficulty : public ::testing::TestWithParam<int> {};

TEST_P(EveryDifficulty, CompletesFiftyShotsWithRandomSpawnsOnAndOff) {
    for (std::uint32_t seed : kSeeds) {
        for (int spawns : {0, 1}) {
            const std::string exec =
                "vandrel_difficulty " + std::to_string(GetParam()) + "; enable_random_spawns " + std::to_string(spawns);
            const sim::RunResult run = runDrill(exec, seed);
            expectFiftyShots(run, exec + ", seed " + std::to_string(seed));
            // Each fired: none of them is a shot the world would not take.
            for (const auto& drill : run.drills) {
                for (const auto& shot : drill.shots) EXPECT_TRUE(shot.fired && shot.velocity != Vector{}) << exec;
            }
        }
    }
}

// Below the slider, on it (0 to 999), and past the value from which the drill
// fires everything at its cap.
INSTANTIATE_TEST_SUITE_P(Console, EveryDifficulty,
                         ::testing::Values(-1000000000, -1000, -100, 0, 100, 200, 250, 400, 999, 1220, 1500),
                         [](const auto& info) {
                             return (info.param < 0 ? "minus_" : "") + std::to_string(std::abs(info.param));
                         });

// A world whose shots do not reach the goal: the keeper bot drives to each
// ball that stops or turns away and touches it, the drill counts a save, and
// the summary and the report say how many ended that way.
TEST(LostShots, AreClearedByTheKeeperSoTheDrillStillEnds) {
    struct World {
        const char* name;
        std::function<Vector(Vector, Vector, float)> shot;
    };
    const World worlds[] = {
        {"shots that fall short", [](Vector start, Vector target, float speed) {
             const Vector full = sim::ballisticShot(start, target, speed);
             return Vector{full.X * 0.3f, full.Y * 0.3f, full.Z};
         }},
        {"lobs against the wall above the goal", [](Vector start, Vector target, float speed) {
             return sim::ballisticShot(start, {target.X, target.Y, sim::kGoalHeight + 150.0f}, speed);
         }},
    };
    for (const auto& world : worlds) {
        const sim::RunResult run = runDrill("", 5, world.shot);
        expectFiftyShots(run, world.name);
        if (run.drills.size() != 1) continue;
        const std::vector<sim::ShotRecord>& shots = run.drills[0].shots;
        const sim::RunTally tally = sim::tallyShots(shots);
        // Nearly every shot gets away in these worlds (all fifty, as they stand).
        EXPECT_GE(tally.total.cleared, 40) << world.name;
        for (const auto& shot : shots) {
            if (shot.cleared) {
                EXPECT_TRUE(shot.saved && shot.touchedAt) << world.name << ", shot " << shot.number;
            }
        }
        const auto drill = nlohmann::json::parse(sim::summaryJson(sim::SimSettings{}, run))["drills"][0];
        EXPECT_EQ(drill["totals"]["cleared"], tally.total.cleared) << world.name;
        int marked = 0;
        for (const auto& shot : drill["shots"]) marked += shot["cleared"].get<bool>() ? 1 : 0;
        EXPECT_EQ(marked, tally.total.cleared) << world.name;
        EXPECT_NE(sim::finalReport(run).find("Cleared by the keeper: " + std::to_string(tally.total.cleared) + " "),
                  std::string::npos)
            << world.name;
    }
}

}  // namespace
