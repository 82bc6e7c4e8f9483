// Runs are reproducible from their arguments, and the seed is what moves the shots.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kit/program.h"

namespace {

using namespace testkit;

using nlohmann::json;

TEST(Determinism, SameSeedGivesIdenticalFilesAndAnotherSeedOtherShots) {
    auto runInto = [](const std::string& dir, const std::vector<std::string>& extra) {
        // A lower frame rate than the default keeps the sanitized build quick;
        // the drill's pacing is by its clock, not by frames.
        std::vector<std::string> args{"--quiet", "--frame-hz", "40", "--trace", dir + "/trace.jsonl", "--out", dir};
        args.insert(args.end(), extra.begin(), extra.end());
        return runProgram(VANDREL_SIM_PATH, args);
    };
    const std::string a = freshDir("a"), b = freshDir("b"), c = freshDir("c");
    ASSERT_EQ(runInto(a, {"--seed", "11"}).exitCode, 0);
    // Recording the replay changes nothing else the run writes.
    ASSERT_EQ(runInto(b, {"--seed", "11", "--replay", b + "/replay.html"}).exitCode, 0);
    EXPECT_GT(readFile(b + "/replay.html").size(), 1000u);
    // Another seed: the first shots are enough to tell.
    EXPECT_EQ(runInto(c, {"--seed", "12", "--max-seconds", "20"}).exitCode, 1);

    const std::string traceA = readFile(a + "/trace.jsonl");
    ASSERT_GT(traceA.size(), 1000u);
    EXPECT_TRUE(traceA == readFile(b + "/trace.jsonl")) << "the traces differ";
    EXPECT_EQ(readFile(a + "/summary.json"), readFile(b + "/summary.json"));
    EXPECT_EQ(readFile(a + "/shot-map.svg"), readFile(b + "/shot-map.svg"));

    const json shotsA = json::parse(readFile(a + "/summary.json"))["drills"][0]["shots"];
    const json shotsC = json::parse(readFile(c + "/summary.json"))["drills"][0]["shots"];
    ASSERT_GE(shotsC.size(), 2u);
    int differing = 0;
    for (std::size_t n = 0; n < shotsC.size(); ++n) {
        if (shotsA[n]["target"] != shotsC[n]["target"] || shotsA[n]["speed"] != shotsC[n]["speed"]) ++differing;
    }
    EXPECT_EQ(differing, static_cast<int>(shotsC.size()));
}

}  // namespace
