// A whole drill run by the built program, checked from its trace alone (and
// the summary it wrote beside it).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/program.h"
#include "sim/hud_text.h"
#include "trovekmod/game_functions.h"
#include "kit/trace_file.h"

namespace {

using namespace testkit;

using nlohmann::json;
using Kind = TraceLine::Kind;
using host::Call;

constexpr double kClockStart = 1767225600000.0;

// What one pass over the trace finds.
struct DrillSeen {
    json session;
    std::vector<long long> speedLines;       // "SPEED == N", in order
    std::vector<json> shots;                 // GenerateShot lines, in order
    int velocityChecks = 0;                  // shots whose very next call set that velocity on the ball
    std::vector<int> lockedFramesPerShot;    // input hooks from a reset to its firing
    int explosions = 0;
    std::vector<std::string> lastHud;        // texts of the last drawing
    std::optional<double> completedAt;
    double lastTickAt = 0.0;
    std::string lastFire;
    int attempts = 0, saves = 0, score = 0;
};

TEST(DrillTrace, ShowsFiftyShotsFiredAsPlannedWithLockedInputAndTheHudAgreeingWithTheSummary) {
    const std::string dir = freshDir("run");
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--seed", "7", "--quiet", "--trace", dir + "/trace.jsonl", "--out", dir});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<TraceLine> lines = readTrace(dir + "/trace.jsonl");
    const json summary = json::parse(readFile(dir + "/summary.json"));
    ASSERT_GT(lines.size(), 1000u);

    DrillSeen seen;
    ASSERT_EQ(lines[0].kind, Kind::Session);
    seen.session = lines[0].json()["session"];

    const std::set<std::string> objects{"ball", "car", "cars", "server", "controller", "canvas", "game", "cvars", "none"};
    double lastT = 0.0;
    std::string fire;               // the callback the following calls are made in
    bool lockWindow = false;        // from a reset to its firing
    bool inputNeutral = true;       // what the car drove with, from the sim lines
    bool hookSetNeutral = false;    // the current input hook set the neutral input
    int lockedFrames = 0;
    long long pendingSpeed = -1;  // none yet for the coming shot
    std::optional<json> expectVelocity;
    std::vector<std::string> drawing;

    auto closeCallback = [&] {
        if (fire == kInputOverrideFunction && lockWindow) {
            EXPECT_TRUE(hookSetNeutral) << "an input hook between a reset and its firing left the input alone";
            ++lockedFrames;
        }
        if (fire == host::callName(Call::Drawable)) seen.lastHud = drawing;
    };

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const TraceLine& line = lines[i];
        ASSERT_NE(line.kind, Kind::Unknown) << "line " << i + 1 << ": " << line.raw;
        ASSERT_NE(line.kind, Kind::Session) << "line " << i + 1;
        ASSERT_EQ(line.t, std::floor(line.t)) << "line " << i + 1;
        ASSERT_GE(line.t, lastT) << "line " << i + 1;
        lastT = line.t;

        if (expectVelocity && line.kind == Kind::Op) {
            const json call = line.json();
            EXPECT_TRUE(line.isOp(Call::ActorSetVelocity)) << "line " << i + 1 << ": " << line.raw;
            EXPECT_EQ(call["obj"], "ball");
            EXPECT_EQ(call["args"][0], *expectVelocity);
            if (line.isOp(Call::ActorSetVelocity) && call["args"][0] == *expectVelocity) ++seen.velocityChecks;
            expectVelocity.reset();
        }

        if (line.kind == Kind::Fire) {
            closeCallback();
            fire = line.isFire(Call::Hook) ? firstTextArg(line) : line.name;
            hookSetNeutral = false;
            drawing.clear();
            seen.lastFire = fire;
            if (fire == kViewportTickFunction) {
                seen.lastTickAt = line.t;
                if (lockWindow && lockedFrames > 0) {
                    EXPECT_TRUE(inputNeutral) << "the car drove while locked, line " << i + 1;
                }
            }
            continue;
        }
        if (line.kind == Kind::Sim) {
            if (line.isSim(sim::trace::kInput)) {
                inputNeutral = line.json()[sim::trace::kInput.fields[0].name] == kNeutralInput;
            }
            continue;
        }

        // A call the plugin made.
        EXPECT_TRUE(objects.count(line.obj) || line.obj.rfind("cvar:", 0) == 0) << "line " << i + 1 << ": " << line.raw;
        if (line.isOp(Call::ControllerSetVehicleInput)) {
            ASSERT_EQ(fire, kInputOverrideFunction) << "line " << i + 1;
            hookSetNeutral = firstTextArg(line) == kNeutralInput;
        } else if (line.isOp(Call::ServerDestroyBalls)) {
            EXPECT_FALSE(lockWindow) << "a reset before the last shot was fired, line " << i + 1;
            lockWindow = true;
            lockedFrames = 0;
        } else if (line.isOp(Call::CvarManagerLog)) {
            const std::string text = firstTextArg(line);
            if (text.rfind("SPEED == ", 0) == 0) {
                EXPECT_EQ(pendingSpeed, -1) << "two speed lines for one shot, line " << i + 1;
                pendingSpeed = std::stoll(text.substr(9));
                seen.speedLines.push_back(pendingSpeed);
            }
        } else if (line.isOp(Call::ServerGenerateShot)) {
            const json call = line.json();
            ASSERT_NE(pendingSpeed, -1) << "a shot without its speed line, line " << i + 1;
            EXPECT_EQ(call["args"][2].get<double>(), static_cast<double>(pendingSpeed)) << "line " << i + 1;
            pendingSpeed = -1;
            expectVelocity = call["ret"];
            seen.shots.push_back(call);
            EXPECT_TRUE(lockWindow) << "a shot fired without a reset before it, line " << i + 1;
            seen.lockedFramesPerShot.push_back(lockedFrames);
            lockWindow = false;
        } else if (line.isOp(Call::BallDoExplode)) {
            ++seen.explosions;
        } else if (line.isOp(Call::CanvasDrawString)) {
            const std::string text = firstTextArg(line);
            drawing.push_back(text);
            const sim::HudLine hud = sim::readHudLine(text);
            if (hud.kind == sim::HudLine::Kind::Score) seen.score = hud.score;
            if (text.starts_with(sim::kHudCountsPrefix)) {
                ASSERT_EQ(hud.kind, sim::HudLine::Kind::Counts) << "unreadable counts, line " << i + 1 << ": " << text;
                const int saves = hud.saves;
                const int attempts = hud.attempts;
                EXPECT_TRUE(attempts == seen.attempts || attempts == seen.attempts + 1) << "line " << i + 1;
                EXPECT_TRUE(saves == seen.saves || (saves == seen.saves + 1 && attempts == seen.attempts + 1))
                    << "line " << i + 1;
                seen.attempts = attempts;
                seen.saves = saves;
            }
            if (hud.kind == sim::HudLine::Kind::Completed && !seen.completedAt) seen.completedAt = line.t;
        }
    }
    closeCallback();

    // The session, with the defaults in force at the start.
    EXPECT_EQ(seen.session["seed"], 7);
    EXPECT_EQ(seen.session["frame_hz"], 120);
    EXPECT_EQ(seen.session["ball_radius"], 91.25);
    EXPECT_EQ(seen.session["clock_start"], kClockStart);
    EXPECT_EQ(seen.session["cvars"], (json{{"disableControls", "1"}, {"preShotMovement", "1"},
                                           {"vandrel_difficulty", "400.0"}, {"enable_random_spawns", "0"}}));
    EXPECT_EQ(lines[1].raw, "{\"t\":1767225600000,\"fire\":\"load\",\"args\":[]}");

    // Fifty shots, each with its speed line, each fired at that speed and given that velocity.
    EXPECT_EQ(seen.speedLines.size(), 50u);
    ASSERT_EQ(seen.shots.size(), 50u);
    EXPECT_EQ(seen.velocityChecks, 50);
    // Each shot waited at least the 750 ms car-ready time and the 500 ms fire delay with the input locked.
    for (std::size_t n = 0; n < seen.lockedFramesPerShot.size(); ++n) {
        EXPECT_GE(seen.lockedFramesPerShot[n], 1250 * 120 / 1000 - 1) << "shot " << n + 1;
    }

    // Counted: the HUD went to 50 one by one; the goals are the explosions.
    EXPECT_EQ(seen.attempts, 50);
    EXPECT_EQ(seen.saves + seen.explosions, 50);
    EXPECT_GT(seen.saves, 0) << "the keeper saved nothing";
    EXPECT_GT(seen.explosions, 0) << "the keeper conceded nothing";

    // The end: at least a simulated second after the completion line, then the unload.
    ASSERT_TRUE(seen.completedAt);
    EXPECT_GE(seen.lastTickAt - *seen.completedAt, 1000.0);
    EXPECT_EQ(seen.lastFire, host::callName(Call::Unload));

    // The HUD's last texts agree with the summary.
    EXPECT_EQ(seen.lastHud, (std::vector<std::string>{"Score: " + std::to_string(seen.score),
                                                      "Saves/Attempts: " + std::to_string(seen.saves) + "/50",
                                                      "Drill Completed"}));
    EXPECT_EQ(summary["hud"], json(seen.lastHud));
    EXPECT_EQ(summary["totals"]["score"], seen.score);
    EXPECT_EQ(summary["totals"]["saves"], seen.saves);
    EXPECT_EQ(summary["totals"]["attempts"], 50);
    EXPECT_EQ(summary["totals"]["goals"], seen.explosions);
    EXPECT_EQ(summary["seed"], 7);
    ASSERT_EQ(summary["shots"].size(), 50u);
    for (std::size_t n = 0; n < 50; ++n) {
        EXPECT_EQ(summary["shots"][n]["speed"], seen.shots[n]["args"][2]) << "shot " << n + 1;
        EXPECT_EQ(summary["shots"][n]["target"], seen.shots[n]["args"][1]) << "shot " << n + 1;
        EXPECT_EQ(summary["shots"][n]["fire_t"], seen.shots[n]["t"]) << "shot " << n + 1;
        // The summary widens the floats the trace writes shortest.
        ASSERT_EQ(summary["shots"][n]["velocity"].size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(static_cast<float>(summary["shots"][n]["velocity"][i].get<double>()),
                      static_cast<float>(seen.shots[n]["ret"][i].get<double>()))
                << "shot " << n + 1;
        }
    }
}

}  // namespace
