// Every output stays bounded whatever the plugin draws or logs: the worst
// plugin (tests/sim/fake/flood_plugin.cpp) draws texts never drawn before
// and logs long lines every frame, and each case checks the size of what a
// run under it writes, against limits small enough to reach in a few
// simulated seconds. Sizes only, never times.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/drawables.h"
#include "kit/program.h"
#include "sim/shot_log.h"

namespace {

using namespace testkit;
namespace fs = std::filesystem;
using nlohmann::json;

// The data inside a replay page.
json pageData(const std::string& page) {
    const std::string open = "<script type=\"application/json\" id=\"replay-data\">";
    const auto from = page.find(open);
    const auto to = page.find("</script>", from);
    return json::parse(page.substr(from + open.size(), to - from - open.size()));
}

std::size_t dataBytes(const std::string& page) {
    const std::string open = "<script type=\"application/json\" id=\"replay-data\">";
    const auto from = page.find(open);
    return page.find("</script>", from) - from - open.size();
}

std::size_t linesHolding(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct Flooded {
    std::string dir;
    ProgramResult run;
    std::string err() const { return run.err; }
    std::string page() const { return readFile(dir + "/r.html"); }
    json summary() const { return json::parse(readFile(dir + "/o/summary.json")); }
};

struct Bound {
    const char* name;
    std::vector<std::string> args;  // besides the plugin, the outputs and --max-seconds
    std::string exec;               // the flood's settings, before beginVandrel
    const char* maxSeconds;
    std::function<void(const Flooded&)> check;
    friend std::ostream& operator<<(std::ostream& out, const Bound& c) { return out << c.name; }
};

class FloodingPlugin : public ::testing::TestWithParam<Bound> {};

TEST_P(FloodingPlugin, LeavesEveryOutputWithinItsBound) {
    const Bound& c = GetParam();
    Flooded flooded{freshDir("flood"), {}};
    std::vector<std::string> args{"--plugin",  FAKE_FLOOD_PLUGIN, "--max-seconds", c.maxSeconds, "--out",
                                  flooded.dir + "/o", "--replay", flooded.dir + "/r.html", "--exec", c.exec + "; beginVandrel"};
    for (const std::string& arg : c.args) args.push_back(arg == "{dir}/hud.png" ? flooded.dir + "/hud.png" : arg);
    flooded.run = runProgram(VANDREL_SIM_PATH, args);
    // The flood never completes its drill.
    EXPECT_EQ(flooded.run.exitCode, 1) << flooded.run.err;
    EXPECT_NE(flooded.run.err.find("did not complete within --max-seconds"), std::string::npos) << flooded.run.err;
    c.check(flooded);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FloodingPlugin,
    ::testing::Values(
        // Each frame a new 4 kB text: past the limit the page keeps the last
        // drawing it recorded, and the ball and car play on to the end.
        Bound{"replay_hud_held_at_its_limit", {"--quiet", "--replay-limit", "0.2"}, "flood_log_lines 0", "4",
              [](const Flooded& f) {
                  EXPECT_NE(f.err().find("vandrel-sim: the replay reached its limit of 200000 bytes (--replay-limit 0.2 MB): "
                                         "from "),
                            std::string::npos)
                      << f.err();
                  EXPECT_NE(f.err().find("its HUD is the last one recorded; the page says so"), std::string::npos) << f.err();
                  const std::string page = f.page();
                  EXPECT_LE(dataBytes(page), 200000u + 5000u) << "the recording within its limit, and the shots and field";
                  const json data = pageData(page);
                  EXPECT_EQ(data["frameCount"], 4 * 120) << "every frame is still recorded";
                  const json& limit = data["limitReached"];
                  EXPECT_EQ(limit["limitBytes"], 200000);
                  EXPECT_EQ(limit["framesCut"], false);
                  const auto heldFrom = limit["hudHeldFrom"].get<std::int64_t>();
                  EXPECT_GT(heldFrom, 10);
                  EXPECT_LT(heldFrom, 4 * 120);
                  const json& changes = data["hud"]["changes"];
                  EXPECT_LT(changes.back()[0].get<std::int64_t>(), heldFrom) << "no drawing changes after the limit";
                  EXPECT_EQ(data["hud"]["drawings"].size(), changes.size());
                  EXPECT_NE(page.find("limit-note"), std::string::npos) << "the page shows the note";
                  EXPECT_EQ(f.summary()["end"], "timed_out") << "the run went on";
              }},
        // Frames alone past the limit: the recording ends, the run goes on.
        Bound{"replay_frames_cut_at_its_limit", {"--quiet", "--replay-limit", "0.005"},
              "flood_texts 0; flood_log_lines 0", "4",
              [](const Flooded& f) {
                  EXPECT_NE(f.err().find("(--replay-limit 0.005 MB): its recording ends at "), std::string::npos) << f.err();
                  const json data = pageData(f.page());
                  EXPECT_EQ(data["limitReached"]["framesCut"], true);
                  EXPECT_GT(data["frameCount"].get<int>(), 100);
                  EXPECT_LT(data["frameCount"].get<int>(), 4 * 120);
                  EXPECT_EQ(data["ball"]["deltas"].size(), 3 * data["frameCount"].get<std::size_t>());
                  EXPECT_LE(dataBytes(f.page()), 5000u + 5000u);
                  EXPECT_EQ(f.summary()["end"], "timed_out");
              }},
        // 4 lines of 4 kB a frame for 30 s: past the most that is printed,
        // one line says so; each line printed is cut.
        Bound{"console_lines_printed", {}, "flood_texts 0", "30",
              [](const Flooded& f) {
                  EXPECT_EQ(linesHolding(f.run.out, "] frame "), 10000u);
                  EXPECT_EQ(linesHolding(f.run.out, "the console's further lines are not printed, past 10000; --trace keeps them"),
                            1u);
                  EXPECT_NE(f.run.out.find("xxx ... (30"), std::string::npos) << "a 4096-byte line is cut after 1000";
                  EXPECT_LE(f.run.out.size(), 10001u * 1100u + 100000u);
                  EXPECT_EQ(f.summary()["end"], "timed_out");
              }},
        // 2000 texts of 20 kB a frame: the canvas keeps 1000 of 16 kB, and
        // so does what is taken from it.
        Bound{"canvas_texts", {"--quiet", "--hud-png", "{dir}/hud.png", "--replay-limit", "1000"},
              "flood_texts 2000; flood_text_bytes 20000; flood_log_lines 0", "0.05",
              [](const Flooded& f) {
                  const json hud = f.summary()["hud"];
                  ASSERT_EQ(hud.size(), host::kMostCanvasTexts);
                  for (const auto& text : hud) EXPECT_EQ(text.get<std::string>().size(), host::kMostCanvasTextBytes);
                  const json drawings = pageData(f.page())["hud"]["drawings"];
                  for (const auto& drawing : drawings) EXPECT_LE(drawing.size(), host::kMostCanvasTexts);
                  const std::string png = readFile(f.dir + "/hud.png");
                  ASSERT_EQ(png.substr(1, 3), "PNG");
                  // The picture's own size, whatever was drawn on it.
                  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x05\x00\0\0\x02\xd0", 8)) << "1280 x 720";
                  EXPECT_LE(png.size(), 1280u * 720u * 4u + 65536u);
              }},
        // A HUD that counts two billion shots at once.
        Bound{"shots_counted", {"--quiet"}, "flood_texts 0; flood_log_lines 0; flood_attempts 2000000000", "0.5",
              [](const Flooded& f) {
                  // It logs no start line: its shots are one drill from their first count.
                  ASSERT_EQ(f.summary()["drills"].size(), 1u);
                  EXPECT_EQ(f.summary()["drills"][0]["shots"].size(), sim::ShotLog::kMostShots);
                  EXPECT_NE(f.err().find("the HUD counted 1999999000 shot(s) past the 1000 recorded"), std::string::npos)
                      << f.err();
                  EXPECT_LE(fs::file_size(f.dir + "/o/shot-map.svg"), 2'000'000u);
              }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
