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

// One pass over the lines after the session line: what must hold at each
// line, and what the whole run's checks read afterwards. A fatal failure at
// a line ends the pass there (the caller looks at HasFatalFailure).
class TraceWalk {
public:
    explicit TraceWalk(DrillSeen& seen) : seen_(seen) {}

    // The line at `index` (from 0) of the trace.
    void visit(std::size_t index, const TraceLine& line) {
        at_ = index + 1;
        checkOrder(line);
        if (::testing::Test::HasFatalFailure()) return;
        checkVelocityCall(line);
        if (line.kind == Kind::Fire) return onFire(line);
        if (line.kind == Kind::Sim) return onSim(line);
        onCall(line);
    }

    // The last callback ends with the trace.
    void finish() { closeCallback(); }

private:
    void checkOrder(const TraceLine& line) {
        ASSERT_NE(line.kind, Kind::Unknown) << "line " << at_ << ": " << line.raw;
        ASSERT_NE(line.kind, Kind::Session) << "line " << at_;
        ASSERT_EQ(line.t, std::floor(line.t)) << "line " << at_;
        ASSERT_GE(line.t, lastT_) << "line " << at_;
        lastT_ = line.t;
    }

    // The call right after a GenerateShot sets the velocity it returned on the ball.
    void checkVelocityCall(const TraceLine& line) {
        if (!expectVelocity_ || line.kind != Kind::Op) return;
        const json call = line.json();
        EXPECT_TRUE(line.isOp(Call::ActorSetVelocity)) << "line " << at_ << ": " << line.raw;
        EXPECT_EQ(call["obj"], "ball");
        EXPECT_EQ(call["args"][0], *expectVelocity_);
        if (line.isOp(Call::ActorSetVelocity) && call["args"][0] == *expectVelocity_) ++seen_.velocityChecks;
        expectVelocity_.reset();
    }

    void closeCallback() {
        if (fire_ == kInputOverrideFunction && lockWindow_) {
            EXPECT_TRUE(hookSetNeutral_) << "an input hook between a reset and its firing left the input alone";
            ++lockedFrames_;
        }
        if (fire_ == host::callName(Call::Drawable)) seen_.lastHud = drawing_;
    }

    void onFire(const TraceLine& line) {
        closeCallback();
        fire_ = line.isFire(Call::Hook) ? firstTextArg(line) : line.name;
        hookSetNeutral_ = false;
        drawing_.clear();
        seen_.lastFire = fire_;
        if (fire_ == kViewportTickFunction) {
            seen_.lastTickAt = line.t;
            if (lockWindow_ && lockedFrames_ > 0) {
                EXPECT_TRUE(inputNeutral_) << "the car drove while locked, line " << at_;
            }
        }
    }

    void onSim(const TraceLine& line) {
        if (line.isSim(sim::trace::kInput)) {
            inputNeutral_ = line.json()[sim::trace::kInput.fields[0].name] == kNeutralInput;
        }
    }

    // A call the plugin made.
    void onCall(const TraceLine& line) {
        EXPECT_TRUE(kObjects.count(line.obj) || line.obj.rfind("cvar:", 0) == 0) << "line " << at_ << ": " << line.raw;
        if (line.isOp(Call::ControllerSetVehicleInput)) {
            onInputSet(line);
        } else if (line.isOp(Call::ServerDestroyBalls)) {
            onReset();
        } else if (line.isOp(Call::CvarManagerLog)) {
            onLog(line);
        } else if (line.isOp(Call::ServerGenerateShot)) {
            onShot(line);
        } else if (line.isOp(Call::BallDoExplode)) {
            ++seen_.explosions;
        } else if (line.isOp(Call::CanvasDrawString)) {
            onDrawString(line);
        }
    }

    void onInputSet(const TraceLine& line) {
        ASSERT_EQ(fire_, kInputOverrideFunction) << "line " << at_;
        hookSetNeutral_ = firstTextArg(line) == kNeutralInput;
    }

    void onReset() {
        EXPECT_FALSE(lockWindow_) << "a reset before the last shot was fired, line " << at_;
        lockWindow_ = true;
        lockedFrames_ = 0;
    }

    void onLog(const TraceLine& line) {
        const std::string text = firstTextArg(line);
        if (text.rfind("SPEED == ", 0) != 0) return;
        EXPECT_EQ(pendingSpeed_, -1) << "two speed lines for one shot, line " << at_;
        pendingSpeed_ = std::stoll(text.substr(9));
        seen_.speedLines.push_back(pendingSpeed_);
    }

    void onShot(const TraceLine& line) {
        const json call = line.json();
        ASSERT_NE(pendingSpeed_, -1) << "a shot without its speed line, line " << at_;
        EXPECT_EQ(call["args"][2].get<double>(), static_cast<double>(pendingSpeed_)) << "line " << at_;
        pendingSpeed_ = -1;
        expectVelocity_ = call["ret"];
        seen_.shots.push_back(call);
        EXPECT_TRUE(lockWindow_) << "a shot fired without a reset before it, line " << at_;
        seen_.lockedFramesPerShot.push_back(lockedFrames_);
        lockWindow_ = false;
    }

    // The HUD's counts only ever go up by one shot at a time.
    void onDrawString(const TraceLine& line) {
        const std::string text = firstTextArg(line);
        drawing_.push_back(text);
        const sim::HudLine hud = sim::readHudLine(text);
        if (hud.kind == sim::HudLine::Kind::Score) seen_.score = hud.score;
        if (text.starts_with(sim::kHudCountsPrefix)) {
            ASSERT_EQ(hud.kind, sim::HudLine::Kind::Counts) << "unreadable counts, line " << at_ << ": " << text;
            const int saves = hud.saves;
            const int attempts = hud.attempts;
            EXPECT_TRUE(attempts == seen_.attempts || attempts == seen_.attempts + 1) << "line " << at_;
            EXPECT_TRUE(saves == seen_.saves || (saves == seen_.saves + 1 && attempts == seen_.attempts + 1))
                << "line " << at_;
            seen_.attempts = attempts;
            seen_.saves = saves;
        }
        if (hud.kind == sim::HudLine::Kind::Completed && !seen_.completedAt) seen_.completedAt = line.t;
    }

    inline static const std::set<std::string> kObjects{"ball", "car",  "cars",  "server", "controller",
                                                       "canvas", "game", "cvars", "none"};

    DrillSeen& seen_;
    std::size_t at_ = 0;              // the line's number, for the messages
    double lastT_ = 0.0;
    std::string fire_;                // the callback the following calls are made in
    bool lockWindow_ = false;         // from a reset to its firing
    bool inputNeutral_ = true;        // what the car drove with, from the sim lines
    bool hookSetNeutral_ = false;     // the current input hook set the neutral input
    int lockedFrames_ = 0;
    long long pendingSpeed_ = -1;     // none yet for the coming shot
    std::optional<json> expectVelocity_;
    std::vector<std::string> drawing_;
};

// A seeded drill run by the built program, its trace walked once, then the
// whole run checked part by part.
class DrillTrace : public ::testing::Test {
protected:
    void runSeededDrill() {
        const std::string dir = freshDir("run");
        const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--seed", "7", "--quiet", "--trace", dir + "/trace.jsonl", "--out", dir});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        lines_ = readTrace(dir + "/trace.jsonl");
        summary_ = json::parse(readFile(dir + "/summary.json"));
        ASSERT_GT(lines_.size(), 1000u);
    }

    void walkTheTrace() {
        ASSERT_EQ(lines_[0].kind, Kind::Session);
        seen_.session = lines_[0].json()["session"];
        TraceWalk walk(seen_);
        for (std::size_t i = 1; i < lines_.size(); ++i) {
            walk.visit(i, lines_[i]);
            if (HasFatalFailure()) return;
        }
        walk.finish();
    }

    // The session, with the defaults in force at the start.
    void expectTheSessionDefaults() {
        EXPECT_EQ(seen_.session["seed"], 7);
        EXPECT_EQ(seen_.session["frame_hz"], 120);
        EXPECT_EQ(seen_.session["ball_radius"], 91.25);
        EXPECT_EQ(seen_.session["clock_start"], kClockStart);
        EXPECT_EQ(seen_.session["cvars"], (json{{"disableControls", "1"}, {"preShotMovement", "1"},
                                                {"vandrel_difficulty", "400.0"}, {"enable_random_spawns", "0"}}));
        EXPECT_EQ(lines_[1].raw, "{\"t\":1767225600000,\"fire\":\"load\",\"args\":[]}");
    }

    // Fifty shots, each with its speed line, each fired at that speed and given that velocity.
    void expectFiftyShotsAsPlanned() {
        EXPECT_EQ(seen_.speedLines.size(), 50u);
        ASSERT_EQ(seen_.shots.size(), 50u);
        EXPECT_EQ(seen_.velocityChecks, 50);
        // Each shot waited at least the 750 ms car-ready time and the 500 ms fire delay with the input locked.
        for (std::size_t n = 0; n < seen_.lockedFramesPerShot.size(); ++n) {
            EXPECT_GE(seen_.lockedFramesPerShot[n], 1250 * 120 / 1000 - 1) << "shot " << n + 1;
        }
    }

    // Counted: the HUD went to 50 one by one; the goals are the explosions.
    void expectEveryShotCounted() {
        EXPECT_EQ(seen_.attempts, 50);
        EXPECT_EQ(seen_.saves + seen_.explosions, 50);
        EXPECT_GT(seen_.saves, 0) << "the keeper saved nothing";
        EXPECT_GT(seen_.explosions, 0) << "the keeper conceded nothing";
    }

    // The end: at least a simulated second after the completion line, then the unload.
    void expectTheEnd() {
        ASSERT_TRUE(seen_.completedAt);
        EXPECT_GE(seen_.lastTickAt - *seen_.completedAt, 1000.0);
        EXPECT_EQ(seen_.lastFire, host::callName(Call::Unload));
    }

    // The HUD's last texts agree with the summary.
    void expectTheHudAgreesWithTheSummary() {
        EXPECT_EQ(seen_.lastHud, (std::vector<std::string>{"Score: " + std::to_string(seen_.score),
                                                           "Saves/Attempts: " + std::to_string(seen_.saves) + "/50",
                                                           "Drill Completed"}));
        EXPECT_EQ(summary_["hud"], json(seen_.lastHud));
        ASSERT_EQ(summary_["drills"].size(), 1u);
        json& drill = summary_["drills"][0];
        EXPECT_EQ(drill["end"], "completed");
        EXPECT_EQ(drill["completed_t"], *seen_.completedAt);
        EXPECT_EQ(drill["totals"]["score"], seen_.score);
        EXPECT_EQ(drill["totals"]["saves"], seen_.saves);
        EXPECT_EQ(drill["totals"]["attempts"], 50);
        EXPECT_EQ(drill["totals"]["goals"], seen_.explosions);
        EXPECT_EQ(summary_["seed"], 7);
        ASSERT_EQ(drill["shots"].size(), 50u);
        for (std::size_t n = 0; n < 50; ++n) {
            ASSERT_NO_FATAL_FAILURE(expectSummaryShotMatchesTheTrace(n));
        }
    }

    void expectSummaryShotMatchesTheTrace(std::size_t n) {
        json& shot = summary_["drills"][0]["shots"][n];  // not const: a key it lacks reads as null and fails a check
        EXPECT_EQ(shot["speed"], seen_.shots[n]["args"][2]) << "shot " << n + 1;
        EXPECT_EQ(shot["target"], seen_.shots[n]["args"][1]) << "shot " << n + 1;
        EXPECT_EQ(shot["fire_t"], seen_.shots[n]["t"]) << "shot " << n + 1;
        // The summary widens the floats the trace writes shortest.
        ASSERT_EQ(shot["velocity"].size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(static_cast<float>(shot["velocity"][i].get<double>()),
                      static_cast<float>(seen_.shots[n]["ret"][i].get<double>()))
                << "shot " << n + 1;
        }
    }

    std::vector<TraceLine> lines_;
    json summary_;
    DrillSeen seen_;
};

TEST_F(DrillTrace, ShowsFiftyShotsFiredAsPlannedWithLockedInputAndTheHudAgreeingWithTheSummary) {
    ASSERT_NO_FATAL_FAILURE(runSeededDrill());
    ASSERT_NO_FATAL_FAILURE(walkTheTrace());
    expectTheSessionDefaults();
    ASSERT_NO_FATAL_FAILURE(expectFiftyShotsAsPlanned());
    expectEveryShotCounted();
    ASSERT_NO_FATAL_FAILURE(expectTheEnd());
    expectTheHudAgreesWithTheSummary();
}

}  // namespace
