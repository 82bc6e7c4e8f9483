// vandrel-sim --compare OLD_LIBRARY: one drill run with two builds of the
// plugin. The shipped library against a copy of itself must come out
// identical; against the planted library (tests/CMakeLists.txt: a save in
// the top centre zone is worth 40 points instead of 20) exactly the top
// centre saves must differ, in their points alone, from the first of them
// on; and whatever keeps the comparison from being made exits 2 and writes
// nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <regex>

#include "kit/program.h"
#include "sim/setting_table.h"

namespace {

using namespace testkit;
using nlohmann::json;

// The fixed seed makes runs repeatable. The planted-change tests also need it to produce at least
// one top centre save, so changing it can leave them with nothing to compare.
const std::vector<std::string> kDrill{"--quiet", "--seed", "7"};

// The first list is taken by value, so the shared constant stays as it is while the extra
// arguments are appended to a copy.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The page's data, as the page holds it.
json pageData(const std::string& page) {
    const std::string open = "<script type=\"application/json\" id=\"replay-data\">";
    const auto from = page.find(open);
    // When the opening tag is missing, this search starts at npos and finds nothing either, so
    // both failures are caught by the one check below. The null returned then makes the caller's
    // check for a key fail, instead of a parse error being thrown.
    const auto to = page.find("</script>", from);
    if (from == std::string::npos || to == std::string::npos) return nullptr;
    return json::parse(page.substr(from + open.size(), to - from - open.size()));
}

TEST(Compare, TheLibraryAgainstACopyOfItselfIsIdentical) {
    const std::string dir = freshDir("identical");
    const std::string copy = dir + "/old/Vandrel.so";
    // The copy gets a folder of its own, so it keeps the library's file name while having a
    // different path.
    std::filesystem::create_directories(dir + "/old");
    std::filesystem::copy_file(VANDREL_PLUGIN_PATH, copy);

    const ProgramResult run = runProgram(VANDREL_SIM_PATH, with(kDrill, {"--compare", copy, "--out", dir + "/out"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("identical"), std::string::npos) << run.out;

    const json comparison = json::parse(readFile(dir + "/out/comparison.json"));
    EXPECT_EQ(comparison["identical"], true);
    EXPECT_EQ(comparison["first_difference"], nullptr);
    EXPECT_EQ(comparison["shots"], json::array());
    EXPECT_EQ(comparison["old"]["trace_lines"], comparison["new"]["trace_lines"]);
    // Two empty records would be identical too; the minimum length shows that a real drill was
    // traced on both sides.
    EXPECT_GT(comparison["new"]["trace_lines"].get<int>(), 10000);
}

TEST(Compare, TheBaselineRunsWithEverySettingOfTheRun) {
    // Every option of the settings table at its example: were one not
    // forwarded, the baseline would run with its default and the two records
    // would part at the session line.
    const std::string dir = freshDir("every-setting");
    std::filesystem::create_directories(dir + "/old");
    std::filesystem::copy_file(VANDREL_PLUGIN_PATH, dir + "/old/Vandrel.so");
    std::vector<std::string> args{"--quiet", "--compare", dir + "/old/Vandrel.so", "--out", dir + "/out", "--trace",
                                  dir + "/trace.jsonl"};
    for (const sim::SettingRow& row : sim::settingRows()) {
        // Rows without an option cannot be given on the command line.
        if (row.option.empty() || row.option == "--realtime") continue;  // --compare refuses --realtime
        args.emplace_back(row.option);
        // A flag stands alone; any other kind takes its example as the next argument.
        if (row.kind != sim::SettingKind::Flag) args.emplace_back(row.example);
    }
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, args);
    EXPECT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_EQ(json::parse(readFile(dir + "/out/comparison.json"))["identical"], true);
    const std::string trace = readFile(dir + "/trace.jsonl");
    // The first line of the trace is the session record, so the text up to the first newline is a
    // complete JSON document.
    const json session = json::parse(trace.substr(0, trace.find('\n')))["session"];
    for (const sim::SettingRow& row : sim::settingRows()) {
        if (row.option.empty() || row.recordKey.empty()) continue;
        SCOPED_TRACE(std::string(row.option));
        const json value = session[std::string(row.recordKey)];
        // Dumping a string would add quotes that the example does not have, so strings are taken
        // as they are and other values as JSON text. Examples in the table must therefore be
        // spelled the way JSON prints them: 5 matches, 5.0 does not match an integer 5.
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        EXPECT_EQ(text, std::string(row.example)) << "the run's session line";
    }
}

// The two runs every PlantedChange test reads, made once, by the first test
// that asks (runProgram needs a test under way).
struct PlantedRuns {
    std::string dir;
    ProgramResult plain;     // the planted library alone
    ProgramResult compared;  // the planted library compared with the shipped one
};

// The function's static is initialised on the first call and lives until the program ends, so the
// two slow runs happen once and references into the result stay valid. Tests must treat the files
// in its folder as read-only, since they share them.
const PlantedRuns& plantedRuns() {
    static const PlantedRuns runs = [] {
        PlantedRuns made;
        made.dir = freshDir("planted-change");
        // The usual outputs are the new library's: as a plain run of it writes them.
        made.plain = runProgram(VANDREL_SIM_PATH, with(kDrill, {"--plugin", VANDREL_PLANTED_PLUGIN, "--out",
                                                                made.dir + "/plain", "--trace", made.dir + "/plain-trace.jsonl"}));
        // The planted library is the new side and the shipped one the old. Arguments that shape
        // the drill are the same as in the plain run, so the outputs of the two can be compared
        // byte for byte.
        made.compared = runProgram(
            VANDREL_SIM_PATH, with(kDrill, {"--plugin", VANDREL_PLANTED_PLUGIN, "--compare", VANDREL_PLUGIN_PATH, "--out",
                                            made.dir + "/out", "--trace", made.dir + "/trace.jsonl", "--replay",
                                            made.dir + "/replay.html"}));
        return made;
    }();
    return runs;
}

class PlantedChange : public ::testing::Test {
protected:
    // The first test to get here pays for the runs; the rest get pointers to the same results,
    // which the fixture does not own.
    void SetUp() override {
        dir_ = &plantedRuns().dir;
        plain_ = &plantedRuns().plain;
        compared_ = &plantedRuns().compared;
    }
    json summary() const { return json::parse(readFile(*dir_ + "/out/summary.json")); }
    json comparison() const { return json::parse(readFile(*dir_ + "/out/comparison.json")); }
    // The shots the planted change must move: the top centre saves.
    std::vector<int> topCentreSaves() const {
        std::vector<int> numbers;
        // The parsed summary is held in a local because the loop walks references into it; looping
        // over the temporary directly would leave them dangling.
        const json s = summary();
        for (const json& shot : s["drills"][0]["shots"]) {
            // Zone and outcome come from the new library's summary. They serve for both sides, as
            // the planted change alters what a save is worth and not whether it is one.
            if (shot["zone"] == "top centre" && shot["outcome"] == "save") numbers.push_back(shot["n"].get<int>());
        }
        return numbers;
    }

    const std::string* dir_ = nullptr;
    const ProgramResult* plain_ = nullptr;
    const ProgramResult* compared_ = nullptr;
};

TEST_F(PlantedChange, ExitsOneAndWritesTheNewLibrarysOutputs) {
    ASSERT_EQ(plain_->exitCode, 0) << plain_->err;
    // Exit code 1 means the comparison was made and found differences, as against 0 for identical
    // records and 2 for a comparison that could not be made.
    EXPECT_EQ(compared_->exitCode, 1) << compared_->err;
    EXPECT_EQ(compared_->err, "");
    EXPECT_EQ(readFile(*dir_ + "/out/summary.json"), readFile(*dir_ + "/plain/summary.json"));
    // Compared as a plain boolean so that a failure prints the short message and not two whole
    // traces.
    EXPECT_TRUE(readFile(*dir_ + "/trace.jsonl") == readFile(*dir_ + "/plain-trace.jsonl")) << "the trace is not the new run's";
}

TEST_F(PlantedChange, ExactlyTheTopCentreSavesDifferInTheirPoints) {
    const std::vector<int> expected = topCentreSaves();
    ASSERT_FALSE(expected.empty()) << "seed 7 saves no top centre shot: choose another seed";
    const json c = comparison();
    EXPECT_EQ(c["identical"], false);
    std::vector<int> differing;
    for (const json& shot : c["shots"]) {
        EXPECT_EQ(shot["drill"], 1);
        differing.push_back(shot["n"].get<int>());
        EXPECT_EQ(shot["changed"], json::array({"points"})) << shot.dump();
        EXPECT_EQ(shot["old"]["points"], 20) << shot.dump();
        EXPECT_EQ(shot["new"]["points"], 40) << shot.dump();
        EXPECT_EQ(shot["old"]["zone"], "top centre");
    }
    // Equality works in both directions: a top centre save missing from the comparison fails, and
    // so does an extra shot or a different order.
    EXPECT_EQ(differing, expected);
    ASSERT_EQ(c["drills"].size(), 1u);
    const json& drill = c["drills"][0];
    // Each such save adds 40 - 20 = 20 points, so three of them would put the scores 60 apart.
    // This ties the drill's total to its shots.
    EXPECT_EQ(drill["new"]["score"].get<int>() - drill["old"]["score"].get<int>(), 20 * static_cast<int>(expected.size()));
    EXPECT_EQ(drill["new"]["saves"], drill["old"]["saves"]);
    EXPECT_EQ(drill["new"]["end"], "completed");
    for (const json& zone : drill["zones"]) {
        // The change is null for some zones, and there is no number to compare there; where there
        // is one, the save rate must not have moved.
        if (!zone["save_rate_change"].is_null()) {
            EXPECT_EQ(zone["save_rate_change"], 0.0) << zone.dump();
        }
    }
}

TEST_F(PlantedChange, TheFirstDifferenceIsWhereTheFirstTopCentreSaveIsCounted) {
    const std::vector<int> saves = topCentreSaves();
    ASSERT_FALSE(saves.empty());
    const json s = summary();
    // Shot numbers start at 1 and the array at 0. The assertion above it matters, as front() on an
    // empty vector is undefined.
    const json& shot = s["drills"][0]["shots"][saves.front() - 1];
    const double clockStart = s["settings"]["clock_start"].get<double>();
    const int hz = s["settings"]["frame_hz"].get<int>();

    const json first = comparison()["first_difference"];
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["drill"], 1);
    EXPECT_EQ(first["shot"], saves.front());
    EXPECT_EQ(first["t"], shot["counted_t"]);
    // Times are in milliseconds, and the shot is counted in the first frame at or after its time,
    // hence the rounding up. At 60 frames a second, 1010 ms after the clock's start is 60.6
    // frames, so frame 61.
    EXPECT_EQ(first["frame"], static_cast<std::int64_t>(std::ceil((shot["counted_t"].get<double>() - clockStart) * hz / 1000)));
    // The lines themselves: the same call, the score drawn differently.
    const std::string oldLine = first["old"], newLine = first["new"];
    EXPECT_NE(oldLine, newLine);
    // Everything up to the arguments must agree. If neither line had that key, both whole lines
    // would be compared and the test would fail, as they are known to differ.
    EXPECT_EQ(oldLine.substr(0, oldLine.find("\"args\"")), newLine.substr(0, newLine.find("\"args\"")));
    // Every line before it is the same on both sides: the trace written is the new one's.
    const std::string trace = readFile(*dir_ + "/trace.jsonl");
    std::size_t at = 0;
    for (int line = 1; line < first["line"].get<int>(); ++line) at = trace.find('\n', at) + 1;
    EXPECT_EQ(trace.substr(at, newLine.size()), newLine);
}

TEST_F(PlantedChange, TheReportNamesTheFirstDifferenceAndTheShots) {
    const std::string& out = compared_->out;
    EXPECT_NE(out.find("The two builds' records differ."), std::string::npos) << out;
    EXPECT_NE(out.find("First difference: trace line " + comparison()["first_difference"]["line"].dump()), std::string::npos)
        << out;
    const json c = comparison();
    for (const json& shot : c["shots"]) {
        // The dot does not match a newline, so the old and new rows must stand directly under each
        // other. The star before +40 marks the value that changed, and the shot's number appears
        // on the old row alone.
        const std::regex row("\\n +" + shot["n"].dump() + "  old  top centre .* \\+20\\n +new  top centre .* \\*\\+40\\n");
        EXPECT_TRUE(std::regex_search(out, row)) << "shot " << shot["n"] << "\n" << out;
    }
    EXPECT_NE(out.find("Replay: " + *dir_ + "/replay.html\n"), std::string::npos) << out;
}

TEST_F(PlantedChange, ThePageCarriesTheBaselineAndOpensAtTheFirstDifferingShot) {
    const json data = pageData(readFile(*dir_ + "/replay.html"));
    // Must be an assertion that stops the test: indexing a constant JSON object with a key it
    // lacks is undefined.
    ASSERT_TRUE(data.contains("baseline"));
    const json& baseline = data["baseline"];
    // Starts as an explicit array, since a default JSON value is null and would not equal an empty
    // list.
    json differing = json::array();
    for (int n : topCentreSaves()) differing.push_back({{"drill", 1}, {"n", n}});
    EXPECT_EQ(baseline["differingShots"], differing);
    EXPECT_EQ(baseline["firstDifference"]["frame"], comparison()["first_difference"]["frame"]);
    EXPECT_EQ(baseline["frameCount"], data["frameCount"]) << "the drills differ in points only, not in time";
    EXPECT_EQ(baseline["ball"], data["ball"]) << "the drills differ in points only, not in where the ball went";
    // Guards the equalities above: if the page carried the new run twice, they would all hold, but
    // the scores would then be equal.
    EXPECT_NE(baseline["run"]["score"], data["run"]["score"]);
}

// What keeps the comparison from being made: exit 2, a message, and none of
// the outputs asked for (nor the --out folder).
struct Uncomparable {
    const char* name;
    std::vector<std::string> args;  // {dir} stands for the case's folder
    const char* message;
    // Lets the test framework print a case by its name instead of as raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Uncomparable& c) { return out << c.name; }
};

class UncomparableRuns : public ::testing::TestWithParam<Uncomparable> {};

TEST_P(UncomparableRuns, ExitTwoWithAMessageAndWriteNothing) {
    const Uncomparable& c = GetParam();
    const std::string dir = freshDir("uncomparable");
    // This file has two uses: some cases offer it as a library that cannot be loaded, and it is
    // the one file allowed to remain in the folder afterwards.
    writeFile(dir + "/notes.txt", "not a plugin\n");
    std::vector<std::string> args = with(kDrill, {"--out", dir + "/out", "--trace", dir + "/trace.jsonl", "--replay",
                                                  dir + "/replay.html"});
    // Cases are built before their folder exists, so they carry a placeholder that is filled in
    // here. The first occurrence alone is replaced, and text without one is returned unchanged.
    const auto inDir = [&dir](std::string text) {
        if (const auto at = text.find("{dir}"); at != std::string::npos) text.replace(at, 5, dir);
        return text;
    };
    for (const std::string& arg : c.args) args.push_back(inDir(arg));
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, args);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    // Searching backwards from position 0 can match at the very start alone, so this tests that
    // the message begins with the program's name.
    EXPECT_EQ(run.err.rfind("vandrel-sim: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(inDir(c.message)), std::string::npos) << run.err;
    // The whole set of files is compared, so a partly written trace, page or summary fails as
    // well.
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"notes.txt"}) << "the run wrote something";
}

// The last argument names each test after its case. Such names must be unique and made of letters,
// digits and underscores, which a new case has to respect.
INSTANTIATE_TEST_SUITE_P(
    Cases, UncomparableRuns,
    ::testing::Values(
        Uncomparable{"missing_baseline", {"--compare", "{dir}/none/Vandrel.so"}, "--compare: the baseline '"},
        Uncomparable{"text_file_baseline", {"--compare", "{dir}/notes.txt"}, "notes.txt' did not run: "},
        Uncomparable{"fake_plugin_baseline", {"--compare", FAKE_NO_PLUGIN_OBJECT}, "did not run: "},
        Uncomparable{"baseline_is_an_output", {"--compare", "{dir}/trace.jsonl"},
                     "--trace: '{dir}/trace.jsonl' is the plugin library that --compare loads"},
        Uncomparable{"empty_baseline_path", {"--compare", ""}, "--compare: the path is empty"},
        Uncomparable{"realtime", {"--compare", VANDREL_PLUGIN_PATH, "--realtime"}, "--compare: cannot pace the drill"},
        Uncomparable{"drill_does_not_complete", {"--compare", VANDREL_PLUGIN_PATH, "--max-seconds", "5"},
                     "did not complete its drill within --max-seconds 5 of simulated time"},
        Uncomparable{"new_library_missing", {"--compare", VANDREL_PLUGIN_PATH, "--plugin", "{dir}/none.so"},
                     "none.so"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
