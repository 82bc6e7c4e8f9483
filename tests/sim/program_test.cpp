// The program's contract: options, exit codes, messages, and what a run that
// ends early still leaves behind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "drill/console_variables.h"
#include "kit/program.h"
#include "kit/trace_file.h"
#include "sim/setting_table.h"

namespace {

using namespace testkit;

using nlohmann::json;

// One row of the table of refused command lines. The name becomes the suffix of the generated
// test's name, so it must be unique in the table and hold only letters, digits and underscores.
struct BadOptions {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // part of what stderr must say
    // GoogleTest prints a failing parameter through this operator. Without it the failure would
    // show the struct as raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const BadOptions& c) { return out << c.name; }
};

// Holds no state of its own. It only ties the test body below to the table, so that each row runs
// and fails as a separate test.
class RefusedOptions : public ::testing::TestWithParam<BadOptions> {};

// Starts the real program once per row and checks the whole refusal: the exit code, the reason on
// stderr, no raw escape byte there, and nothing on stdout.
TEST_P(RefusedOptions, ExitWithCodeTwoAndSayWhy) {
    const BadOptions& c = GetParam();
    // GetParam returns a const reference to the row, so the arguments are copied before one is
    // added.
    std::vector<std::string> args = c.args;
    // This goes last, so in the row frame_hz_missing the program sees "--frame-hz --quiet":
    // another option stands where the value belongs, and the run must still be refused with
    // --frame-hz named.
    args.push_back("--quiet");
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, args);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The row option_value_with_escape passes a real escape byte. stderr must show it as the four
    // visible characters \x1B instead.
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "a control character reached the terminal";
    EXPECT_EQ(run.out, "");
}

// Rows that give just an option's name as the message leave the wording free, while the longer
// messages pin the quoted value and the reason. A value can fail as no number ("0x1e"), as no
// whole number ("30.5") or as out of range ("0" for --trace-limit). The seed 4294967296 is 2 to
// the power 32, one more than 32 unsigned bits can hold. The lambda at the end names each test
// after its row.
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
        BadOptions{"frame_hz_hexadecimal", {"--frame-hz", "0x1e"}, "--frame-hz: \"0x1e\" is not a finite number"},
        BadOptions{"frame_hz_fraction", {"--frame-hz", "30.5"}, "--frame-hz: \"30.5\" is not a whole number"},
        BadOptions{"frame_hz_blank", {"--frame-hz", "120 "}, "--frame-hz: \"120 \" is not a finite number"},
        BadOptions{"max_seconds_leading_blank", {"--max-seconds", " 12"}, "--max-seconds: \" 12\" is not a finite number"},
        BadOptions{"max_seconds_comma", {"--max-seconds", "1,5"}, "--max-seconds: \"1,5\" is not a finite number"},
        BadOptions{"skill_hexadecimal", {"--keeper-skill", "0x0.8p0"}, "--keeper-skill: \"0x0.8p0\" is not a finite number"},
        BadOptions{"seed_empty", {"--seed", ""}, "--seed: \"\" is not a finite number"},
        BadOptions{"seed_fraction", {"--seed", "1.5"}, "--seed: \"1.5\" is not a whole number"},
        BadOptions{"seed_plus_blank", {"--seed", "+ 3"}, "--seed: \"+ 3\" is not a finite number"},
        BadOptions{"trace_limit_zero", {"--trace-limit", "0"}, "--trace-limit: \"0\" is out of range"},
        BadOptions{"trace_limit_text", {"--trace-limit", "lots"}, "--trace-limit: \"lots\" is not a finite number"},
        BadOptions{"option_value_with_escape", {"--frame-hz", "\x1b[2J"}, "--frame-hz: \"\\x1B[2J\" is not a finite number"},
        BadOptions{"empty_plugin_path", {"--plugin", ""}, "--plugin: the path is empty"},
        BadOptions{"unknown_command", {"--exec", "vandrel_speed 3"}, "Unknown command: \"vandrel_speed\""},
        BadOptions{"bad_variable_value", {"--exec", "vandrel_difficulty hard"}, "\"hard\" is not a number"},
        BadOptions{"two_values", {"--exec", "disableControls 0 1"}, "takes one value"},
        BadOptions{"list_variables_with_an_output", {"--list-variables", "--trace", "t.jsonl"},
                   "--list-variables: runs no drill and writes nothing, so --trace does not go with it"},
        BadOptions{"list_variables_with_commands", {"--exec", "vandrel_difficulty 9", "--list-variables"},
                   "so --exec does not go with it"},
        // A played run has one driver and one build, and only it watches the library.
        BadOptions{"watch_without_play", {"--watch"}, "--watch: watches the plugin for the play window; give --play"},
        BadOptions{"play_with_compare", {"--play", "--compare", "old/Vandrel.so"},
                   "--play: a played run is one build's, so --compare does not go with it"},
        BadOptions{"list_variables_with_play", {"--list-variables", "--play"},
                   "--list-variables: runs no drill and writes nothing, so --play does not go with it"}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused command stops the run before the drill, and a refused run
// touches no output: the trace of an earlier run stays as it was.
TEST(Program, ARefusedCommandStopsTheRunBeforeTheDrillAndLeavesTheOutputsAlone) {
    // The count at the end of this test relies on the folder holding nothing but the trace written
    // next.
    const std::string dir = freshDir("refused");
    writeFile(dir + "/trace.jsonl", "an earlier trace\n");
    // The first command is valid and the second is not, so the refusal comes even though a good
    // command precedes the bad one. Both outputs point into the same folder, where anything left
    // behind would be seen.
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--quiet", "--exec", "vandrel_difficulty 800; bogus", "--trace", dir + "/trace.jsonl",
                                      "--out", dir + "/out"});
    EXPECT_EQ(run.exitCode, 2);
    // Compares all of stderr, so the valid command before the bad one must add nothing to it.
    EXPECT_EQ(run.err, "vandrel-sim: --exec: Unknown command: \"bogus\"\n");
    EXPECT_EQ(readFile(dir + "/trace.jsonl"), "an earlier trace\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/out")) << "a refused run makes no folder";
    // An empty directory_iterator is the end of the range, so the distance is the number of
    // entries directly in the folder. The one expected is trace.jsonl.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "a temporary file was left behind";
}

// What the console says about a value is shown with its control characters
// escaped: nothing drives the terminal, and each message is one line.
TEST(Program, ConsoleMessagesShowControlCharactersEscaped) {
    // Two escape sequences stand where a command name belongs, so the message about the unknown
    // command has to quote them.
    const ProgramResult escape = runProgram(VANDREL_SIM_PATH, {"--quiet", "--exec", "\x1b[2J\x1b[H"});
    EXPECT_EQ(escape.exitCode, 2);
    EXPECT_EQ(escape.err, "vandrel-sim: --exec: Unknown command: \"\\x1B[2J\\x1B[H\"\n");

    // Runs without --quiet because the echo on stdout is checked below. The inner quotes keep the
    // text, with a real line break between 1 and 2, together as one value.
    const ProgramResult newline = runProgram(VANDREL_SIM_PATH, {"--exec", "vandrel_difficulty \"1\n2\""});
    EXPECT_EQ(newline.exitCode, 2);
    EXPECT_EQ(newline.err,
              "vandrel-sim: --exec: vandrel_difficulty: \"1\\n2\" is not a number (write it like 400, -1 or 0.5, with no "
              "blanks or commas); the value stays \"400.0\"\n");
    // The console's own line, echoed on the standard output, is one line too.
    EXPECT_NE(newline.out.find("] vandrel_difficulty: \"1\\n2\" is not a number"), std::string::npos) << newline.out;
    // Looks for the raw form, a quote and a 1 followed by a real line break. The check before it
    // looks for the escaped form, so together they show that the value was escaped and not printed
    // both ways.
    EXPECT_EQ(newline.out.find("\"1\n"), std::string::npos) << newline.out;
}

// --help, --list-options (which the docs quote) and --list-exit-codes come
// from the same parser and tables: every option of the listing and every
// setting of the table is in --help, and so is every exit code.
TEST(Program, HelpListsTheOptionsAndTheExitCodesAndExitsZero) {
    const ProgramResult help = runProgram(VANDREL_SIM_PATH, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    const ProgramResult listing = runProgram(VANDREL_SIM_PATH, {"--list-options"});
    // Stops here on failure, since the names collected below would otherwise come from useless
    // output.
    ASSERT_EQ(listing.exitCode, 0) << listing.err;
    // Matches the first cell of a Markdown table row, at the start of the text or after a line
    // break. The second group is the option's name alone: a row that begins with a bar, a backtick
    // and "--seed" gives "--seed", and the match ends at the first character that is neither a
    // lower-case letter nor a hyphen.
    const std::regex optionCell(R"((^|\n)\| `(--[a-z-]+))");
    std::vector<std::string> listed;
    for (std::sregex_iterator at(listing.out.begin(), listing.out.end(), optionCell), end;
         at != end; ++at) {
        listed.push_back((*at)[2]);
    }
    // Guards the loop below: if the table's format changed and the pattern matched nothing, there
    // would be few or no names to look for and the test would pass without checking the listing.
    EXPECT_GT(listed.size(), 20u) << listing.out;
    for (const sim::SettingRow& row : sim::settingRows()) {
        // Rows without an option are left out, because searching for an empty string succeeds in
        // any text and would prove nothing.
        if (!row.option.empty()) listed.emplace_back(row.option);
    }
    for (const std::string& option : listed) EXPECT_NE(help.out.find(option), std::string::npos) << option;

    const ProgramResult codes = runProgram(VANDREL_SIM_PATH, {"--list-exit-codes"});
    ASSERT_EQ(codes.exitCode, 0) << codes.err;
    // The bars on both sides make each code a whole cell, so "| 1 |" cannot be satisfied by the 1
    // in 129 or 141.
    for (const char* code : {"| 0 |", "| 1 |", "| 2 |", "| 129, 130, 143 |", "| 141 |", "| 128 + n |"}) {
        EXPECT_NE(codes.out.find(code), std::string::npos) << code;
    }
    // In the help text the line break and two blanks tie the code to the start of a line, and the
    // blank after it keeps "1" from matching "129".
    for (const char* code : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  129, 130, 143 ", "\n  141 "}) {
        EXPECT_NE(help.out.find(code), std::string::npos) << "--help lacks the exit code" << code;
    }
}

// The listing is read back from the host's console after the load, so it
// shows what a player's console holds: every row of the drill's table, in the
// order registered, in columns that start where the header's do.
TEST(Program, ListVariablesPrintsWhatThePluginRegisteredAndRunsNoDrill) {
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--list-variables"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines;
    // Collects only lines that end in a line break. A last line without one is dropped, which the
    // count below would then report.
    for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(run.out.substr(at, end - at));
    }
    // One header line and one line per variable. It has to hold before the loop, which reads
    // lines[row + 1] without a further check.
    ASSERT_EQ(lines.size(), 1 + drill::kConsoleVariableCount) << run.out;
    // The column positions are read from the header, so the columns may grow wider without a
    // change to this test.
    const std::size_t defaultAt = lines[0].find("DEFAULT"), descriptionAt = lines[0].find("DESCRIPTION");
    // The 4 is the length of "NAME": with DEFAULT at position 24, exactly 20 blanks must lie
    // between.
    ASSERT_EQ(lines[0].substr(0, defaultAt), std::string("NAME") + std::string(defaultAt - 4, ' ')) << lines[0];
    for (std::size_t row = 0; row < drill::kConsoleVariableCount; ++row) {
        const drill::ConsoleVariable& variable = drill::kConsoleVariables[row];
        const std::string& line = lines[row + 1];
        SCOPED_TRACE(line);
        // substr throws when it starts past the end of the text, so a line that is too short has
        // to stop the test here. Being strictly longer also means that the description is not
        // empty.
        ASSERT_GT(line.size(), descriptionAt);
        const std::string name = variable.name, value = variable.defaultText;
        // Rebuilds the padded cell in full: with the column at 24, the 15 letters of
        // disableControls need 9 blanks after them. Comparing by row index checks the order of
        // registration as well.
        EXPECT_EQ(line.substr(0, defaultAt), name + std::string(defaultAt - name.size(), ' '));
        EXPECT_EQ(line.substr(defaultAt, descriptionAt - defaultAt), value + std::string(descriptionAt - defaultAt - value.size(), ' '));
        // The last column has no padding, so trailing blanks would fail here.
        EXPECT_EQ(line.substr(descriptionAt), variable.description);
    }
    EXPECT_EQ(run.out.find("Simulated"), std::string::npos) << "no drill was played";
}

// The command line itself is valid and the failure comes from loading the library, hence exit code
// 1 and not the 2 of refused options. The empty stdout shows that not even the header is printed
// before the load succeeds.
TEST(Program, ListVariablesOfAPluginThatDoesNotLoadExitsOne) {
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--list-variables", "--plugin", "/nonexistent/Vandrel.so"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("vandrel-sim: cannot open plugin library '/nonexistent/Vandrel.so'"), std::string::npos) << run.err;
}

TEST(Program, ADrillCutShortByMaxSecondsExitsOneAndStillLeavesItsFiles) {
    const std::string dir = freshDir("short");
    // The trace and the summary go into the same folder, and both are read back after the program
    // has reported failure.
    const ProgramResult run =
        runProgram(VANDREL_SIM_PATH, {"--max-seconds", "6", "--quiet", "--seed", "3", "--trace", dir + "/trace.jsonl", "--out", dir});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("the drill did not complete within --max-seconds 6 of simulated time"), std::string::npos)
        << run.err;

    const std::vector<TraceLine> lines = readTrace(dir + "/trace.jsonl");
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines.front().kind, TraceLine::Kind::Session);
    EXPECT_EQ(lines.front().json()["session"]["seed"], 3);
    // Flushed to the end: the unload is the last callback, each line whole.
    const TraceLine* lastFire = nullptr;
    // The last callback is searched for rather than taken from the end, as the final line of the
    // trace may be of another kind. The pointer stays valid because the vector is not changed
    // afterwards.
    for (const auto& line : lines) {
        ASSERT_NE(line.kind, TraceLine::Kind::Unknown) << line.raw;
        if (line.kind == TraceLine::Kind::Fire) lastFire = &line;
    }
    ASSERT_NE(lastFire, nullptr);
    EXPECT_TRUE(lastFire->isFire(host::Call::Unload)) << lastFire->raw;
    // Trace times are in milliseconds and count from the session's clock_start, which need not be
    // zero. With a start of 1000 the last line must be at 7000, exactly the 6 seconds of
    // --max-seconds.
    EXPECT_EQ(lines.back().t - lines.front().json()["session"]["clock_start"].get<double>(), 6000.0);

    const json summary = json::parse(readFile(dir + "/summary.json"));
    // The run and the drill each record their own ending: the run timed out, while the drill
    // inside it was ended by the session.
    EXPECT_EQ(summary["end"], "timed_out");
    ASSERT_EQ(summary["drills"].size(), 1u);
    EXPECT_EQ(summary["drills"][0]["end"], "session ended");
    EXPECT_LT(summary["drills"][0]["totals"]["attempts"].get<int>(), 50);
}

TEST(Program, ExecSetsTheConsoleBeforeTheDrillAndTheSessionShowsIt) {
    const std::string dir = freshDir("exec");
    // One --exec argument carries four commands parted by semicolons, and the last of them starts
    // the drill. --quiet is left out because the console's lines are checked on stdout.
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--max-seconds", "3", "--exec",
                                      "vandrel_difficulty 800; enable_random_spawns 1; preShotMovement 0; beginVandrel",
                                      "--trace", dir + "/trace.jsonl"});
    // Three simulated seconds do not complete the drill, so 1 is the expected code here and does
    // not mean that a command was refused.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The console as it happened, stamped with simulated time.
    EXPECT_NE(run.out.find("[     0.000] Difficulty: 0.200000\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[     0.000] ******Starting vandrel*******\n"), std::string::npos) << run.out;

    const std::vector<TraceLine> lines = readTrace(dir + "/trace.jsonl");
    ASSERT_FALSE(lines.empty());
    // The values are strings, as the console holds them, and the order of the keys does not matter
    // when JSON objects are compared. disableControls is not set by --exec, yet the session lists
    // it too, with "1".
    EXPECT_EQ(lines[0].json()["session"]["cvars"],
              (json{{"disableControls", "1"}, {"preShotMovement", "0"}, {"vandrel_difficulty", "800"},
                    {"enable_random_spawns", "1"}}));
    std::vector<json> changes;
    int starts = 0;
    // Relies on the trace being in the order things happened: when the start command is met, the
    // three changes must already have been collected. A start after two of them would show a size
    // of 2.
    for (const auto& line : lines) {
        if (line.isFire(host::Call::CvarChanged)) changes.push_back(line.json()["args"]);
        if (line.isFire(host::Call::Notifier)) {
            EXPECT_EQ(line.json()["args"], json::array({"beginVandrel"}));
            EXPECT_EQ(changes.size(), 3u) << "the drill started before the variables were set";
            ++starts;
        }
    }
    EXPECT_EQ(starts, 1) << "beginVandrel was added although --exec had it";
    // Checks the order of the commands as well as their values. json::array keeps each pair an
    // array, since nested plain braces with a string first can be read as an object, which is what
    // the cvars comparison above makes use of.
    EXPECT_EQ(changes, (std::vector<json>{json::array({"vandrel_difficulty", "800"}),
                                          json::array({"enable_random_spawns", "1"}),
                                          json::array({"preShotMovement", "0"})}));
}

}  // namespace
