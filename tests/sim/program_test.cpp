// The program's contract: options, exit codes, messages, and what a run that
// ends early still leaves behind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sim/sim_program.h"
#include "sim/trace_file.h"

namespace sim_testing {
namespace {

using nlohmann::json;

struct BadOptions {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // part of what stderr must say
    friend std::ostream& operator<<(std::ostream& out, const BadOptions& c) { return out << c.name; }
};

class RefusedOptions : public ::testing::TestWithParam<BadOptions> {};

TEST_P(RefusedOptions, ExitWithCodeTwoAndSayWhy) {
    const BadOptions& c = GetParam();
    std::vector<std::string> args = c.args;
    args.push_back("--quiet");
    const ProgramResult run = runSim(args);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOptions,
    ::testing::Values(
        BadOptions{"frame_hz_zero", {"--frame-hz", "0"}, "--frame-hz"},
        BadOptions{"frame_hz_text", {"--frame-hz", "fast"}, "--frame-hz"},
        BadOptions{"frame_hz_too_high", {"--frame-hz", "5000"}, "--frame-hz"},
        BadOptions{"frame_hz_missing", {"--frame-hz"}, "--frame-hz"},
        BadOptions{"skill_above_one", {"--keeper-skill", "1.5"}, "--keeper-skill"},
        BadOptions{"skill_below_zero", {"--keeper-skill", "-0.1"}, "--keeper-skill"},
        BadOptions{"skill_nan", {"--keeper-skill", "nan"}, "not a finite number"},
        BadOptions{"max_seconds_zero", {"--max-seconds", "0"}, "--max-seconds"},
        BadOptions{"max_seconds_negative", {"--max-seconds", "-3"}, "--max-seconds"},
        BadOptions{"max_seconds_inf", {"--max-seconds", "inf"}, "not a finite number"},
        BadOptions{"seed_negative", {"--seed", "-1"}, "--seed"},
        BadOptions{"seed_too_large", {"--seed", "4294967296"}, "--seed"},
        BadOptions{"seed_text", {"--seed", "abc"}, "--seed"},
        BadOptions{"unknown_option", {"--no-such-option"}, "--no-such-option"},
        BadOptions{"stray_argument", {"stray"}, "stray"},
        BadOptions{"missing_plugin", {"--plugin", "/nonexistent/Vandrel.so"}, "/nonexistent/Vandrel.so"},
        BadOptions{"trace_in_missing_folder", {"--trace", "/nonexistent/trace.jsonl"}, "--trace"},
        BadOptions{"unknown_command", {"--exec", "vandrel_speed 3"}, "Unknown command: \"vandrel_speed\""},
        BadOptions{"bad_variable_value", {"--exec", "vandrel_difficulty hard"}, "\"hard\" is not a number"},
        BadOptions{"two_values", {"--exec", "disableControls 0 1"}, "takes one value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Program, ARefusedCommandStopsTheRunBeforeTheDrillStarts) {
    const std::string dir = freshDir("refused");
    const ProgramResult run = runSim({"--quiet", "--exec", "vandrel_difficulty 800; bogus", "--trace", dir + "/trace.jsonl"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "vandrel-sim: --exec: Unknown command: \"bogus\"\n");
    const std::vector<TraceLine> lines = readTrace(dir + "/trace.jsonl");
    ASSERT_FALSE(lines.empty());
    // The session still comes first, with the variables as they were at the end.
    EXPECT_EQ(lines[0].json()["session"]["cvars"]["vandrel_difficulty"], "800");
    std::vector<std::string> fires;
    for (const auto& line : lines) {
        if (line.kind == TraceLine::Kind::Fire) fires.push_back(line.name);
    }
    EXPECT_EQ(fires, (std::vector<std::string>{"load", "cvar_changed", "unload"}));
}

TEST(Program, HelpListsTheOptionsAndExitsZero) {
    const ProgramResult run = runSim({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--frame-hz", "--seed", "--keeper-skill", "--exec", "--max-seconds", "--realtime",
                               "--quiet", "--out", "--trace"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

TEST(Program, ADrillCutShortByMaxSecondsExitsOneAndStillLeavesItsFiles) {
    const std::string dir = freshDir("short");
    const ProgramResult run =
        runSim({"--max-seconds", "6", "--quiet", "--seed", "3", "--trace", dir + "/trace.jsonl", "--out", dir});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("the drill did not complete within --max-seconds 6 of simulated time"), std::string::npos)
        << run.err;

    const std::vector<TraceLine> lines = readTrace(dir + "/trace.jsonl");
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines.front().kind, TraceLine::Kind::Session);
    EXPECT_EQ(lines.front().json()["session"]["seed"], 3);
    // Flushed to the end: the unload is the last callback, each line whole.
    const TraceLine* lastFire = nullptr;
    for (const auto& line : lines) {
        ASSERT_NE(line.kind, TraceLine::Kind::Unknown) << line.raw;
        if (line.kind == TraceLine::Kind::Fire) lastFire = &line;
    }
    ASSERT_NE(lastFire, nullptr);
    EXPECT_EQ(lastFire->name, "unload");
    EXPECT_EQ(lines.back().t - lines.front().json()["session"]["clock_start"].get<double>(), 6000.0);

    const json summary = json::parse(readFile(dir + "/summary.json"));
    EXPECT_EQ(summary["end"], "timed_out");
    EXPECT_EQ(summary["totals"]["completed"], false);
    EXPECT_LT(summary["totals"]["attempts"].get<int>(), 50);
}

TEST(Program, ExecSetsTheConsoleBeforeTheDrillAndTheSessionShowsIt) {
    const std::string dir = freshDir("exec");
    const ProgramResult run = runSim({"--max-seconds", "3", "--exec",
                                      "vandrel_difficulty 800; enable_random_spawns 1; preShotMovement 0; beginVandrel",
                                      "--trace", dir + "/trace.jsonl"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The console as it happened, stamped with simulated time.
    EXPECT_NE(run.out.find("[     0.000] Difficulty: 0.200000\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[     0.000] ******Starting vandrel*******\n"), std::string::npos) << run.out;

    const std::vector<TraceLine> lines = readTrace(dir + "/trace.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].json()["session"]["cvars"],
              (json{{"disableControls", "1"}, {"preShotMovement", "0"}, {"vandrel_difficulty", "800"},
                    {"enable_random_spawns", "1"}}));
    std::vector<json> changes;
    int starts = 0;
    for (const auto& line : lines) {
        if (line.isFire("cvar_changed")) changes.push_back(line.json()["args"]);
        if (line.isFire("notifier")) {
            EXPECT_EQ(line.json()["args"], json::array({"beginVandrel"}));
            EXPECT_EQ(changes.size(), 3u) << "the drill started before the variables were set";
            ++starts;
        }
    }
    EXPECT_EQ(starts, 1) << "beginVandrel was added although --exec had it";
    EXPECT_EQ(changes, (std::vector<json>{json::array({"vandrel_difficulty", "800"}),
                                          json::array({"enable_random_spawns", "1"}),
                                          json::array({"preShotMovement", "0"})}));
}

}  // namespace
}  // namespace sim_testing
