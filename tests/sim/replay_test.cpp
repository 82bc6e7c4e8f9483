// The replay's parts in-process: the keeper's camera against the pixels the
// page must also give, what the recorder keeps, and the page's data kept
// safe inside its script element whatever the plugin drew.
#include <gtest/gtest.h>


#include <nlohmann/json.hpp>

#include "kit/program.h"
#include "sim/keeper_view.h"
#include "sim/replay_page.h"
#include "sim/replay_recorder.h"
#include "sim/view_camera.h"

namespace {

using nlohmann::json;

TEST(KeeperCamera, GivesThePixelsThePageMustAlsoGive) {
    const json fixture = json::parse(testkit::readFile(VANDREL_KEEPER_VIEW_POINTS));
    ASSERT_GE(fixture["points"].size(), 5u);
    for (const auto& p : fixture["points"]) {
        const Vector point{p["point"][0].get<float>(), p["point"][1].get<float>(), p["point"][2].get<float>()};
        const auto seen = sim::project(sim::kKeeperCamera, point, fixture["width"].get<float>(), fixture["height"].get<float>());
        ASSERT_TRUE(seen) << p["what"];
        EXPECT_NEAR(seen->x, p["pixel"][0].get<double>(), 0.01) << p["what"];
        EXPECT_NEAR(seen->y, p["pixel"][1].get<double>(), 0.01) << p["what"];
    }
}

TEST(KeeperCamera, ShowsNothingBehindTheEyeAndShrinksWithDistance) {
    const Vector eye = sim::kKeeperCamera.eye;
    EXPECT_FALSE(sim::project(sim::kKeeperCamera, {0.0f, eye.Y - 100.0f, eye.Z}, 1280, 720));
    EXPECT_FALSE(sim::project(sim::kKeeperCamera, {0.0f, eye.Y + sim::kNearestDepth / 2, eye.Z}, 1280, 720));
    const auto near = sim::project(sim::kKeeperCamera, {0.0f, -4000.0f, 100.0f}, 1280, 720);
    const auto far = sim::project(sim::kKeeperCamera, {0.0f, -1000.0f, 100.0f}, 1280, 720);
    ASSERT_TRUE(near && far);
    EXPECT_GT(near->pixelsPerUnit, far->pixelsPerUnit);
    // +X is the keeper's left.
    EXPECT_LT(sim::project(sim::kKeeperCamera, {500.0f, -3000.0f, 100.0f}, 1280, 720)->x, 640.0f);
}

TEST(KeeperView, DrawsTheBallAtItsRadiusInFrontOfAFarCarAndLeavesOutAMissingBall) {
    host::World world;
    world.ball.location = {0.0f, -3000.0f, 300.0f};
    world.cars[0].location = {0.0f, -1000.0f, 17.0f};
    auto shapes = sim::keeperView(world);
    ASSERT_FALSE(shapes.empty());
    const host::ViewShape& last = shapes.back();
    ASSERT_EQ(last.kind, host::ViewShape::Kind::Disc) << "the nearer ball is drawn last";
    const auto at = sim::project(sim::kKeeperCamera, world.ball.location, 1280, 720);
    EXPECT_FLOAT_EQ(last.points[0].X, at->x);
    EXPECT_FLOAT_EQ(last.size, world.ball.radius * at->pixelsPerUnit);

    world.ballPresent = false;
    shapes = sim::keeperView(world);
    for (const auto& s : shapes) EXPECT_NE(s.kind, host::ViewShape::Kind::Disc);
}

TEST(CarCorners, TurnTheBoxWithTheCarsYaw) {
    host::Car car;
    car.location = {100.0f, 200.0f, 17.0f};
    car.rotation.Yaw = 16384;  // a quarter turn: facing +Y
    const auto c = sim::carCorners(car);
    // Corner 3 is front, right-hand, floor: in front along +Y, to the right at -X; corner 1 is its left-hand twin.
    EXPECT_NEAR(c[3].Y, 200.0f + 59.0f, 0.01f);
    EXPECT_NEAR(c[3].X, 100.0f - 42.0f, 0.01f);
    EXPECT_NEAR(c[1].X, 100.0f + 42.0f, 0.01f);
    EXPECT_NEAR(c[5].Z, 17.0f + 36.0f, 0.01f);
}

host::CanvasText text(std::string s, float x) {
    host::CanvasText t;
    t.text = std::move(s);
    t.position = {x, 10.0f};
    t.color = {255, 255, 0, 255};
    t.xScale = t.yScale = 2.0f;
    t.dropShadow = true;
    return t;
}

TEST(ReplayRecorder, KeepsEachFrameAndEachDistinctDrawingOnce) {
    sim::ReplayRecorder recorder;
    host::World world;
    host::Canvas canvas;
    canvas.texts = {text("Score: 0", 10)};
    world.ball.location = {1.4f, -2.6f, 91.25f};
    recorder.frame(world, canvas);
    world.ballPresent = false;
    recorder.frame(world, canvas);
    canvas.texts = {text("Score: 100", 10)};
    world.ballPresent = true;
    recorder.frame(world, canvas);
    canvas.texts = {text("Score: 0", 10)};  // as before: the same drawing again
    recorder.frame(world, canvas);

    EXPECT_EQ(recorder.frames(), 4);
    EXPECT_EQ(recorder.drawings().size(), 2u);
    EXPECT_EQ(recorder.drawingOfFrame(), (std::vector<std::int32_t>{0, 0, 1, 0}));
    EXPECT_EQ(std::vector<std::int32_t>(recorder.ball().begin(), recorder.ball().begin() + 3), (std::vector<std::int32_t>{1, -3, 91}));
    EXPECT_EQ(recorder.ballPresent(), (std::vector<bool>{true, false, true, true}));
}

TEST(ReplayRecorder, KeepsNumbersAPluginMadeUnusable) {
    sim::ReplayRecorder recorder;
    host::World world;
    host::Canvas canvas;
    world.ball.location = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3.0e30f};
    canvas.texts = {text("x", std::numeric_limits<float>::quiet_NaN())};
    recorder.frame(world, canvas);
    recorder.frame(world, canvas);
    EXPECT_EQ(recorder.drawings().size(), 1u) << "a NaN position still matches itself";
    EXPECT_EQ(recorder.ball()[0], 0);
    EXPECT_EQ(recorder.ball()[1], 0);
    EXPECT_EQ(recorder.ball()[2], 10000000);
}

// Texts a plugin could draw, each of which must come back out of the page's
// data as drawn and never close or open an element on the way.
TEST(ReplayPage, KeepsAnyHudTextInsideItsDataElement) {
    const std::vector<std::string> hostile{"</script><script>alert(1)</script>", "<!-- x", "a & b > c",
                                           "line\xE2\x80\xA8sep\xE2\x80\xA9para", "/*{{script}}*/ {{data}}", "\"quoted\" \\ back"};
    sim::ReplayRecorder recorder;
    host::World world;
    host::Canvas canvas;
    for (const auto& s : hostile) canvas.texts.push_back(text(s, 1));
    recorder.frame(world, canvas);
    sim::SimSettings settings;
    sim::RunResult result;

    const std::string page = sim::replayPage(settings, result, recorder);
    const std::string open = "<script type=\"application/json\" id=\"replay-data\">";
    const auto from = page.find(open);
    ASSERT_NE(from, std::string::npos);
    const auto to = page.find("</script>", from);
    const std::string inside = page.substr(from + open.size(), to - from - open.size());
    for (const char* forbidden : {"<", ">", "&", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        EXPECT_EQ(inside.find(forbidden), std::string::npos) << forbidden;
    }
    const json data = json::parse(inside);
    ASSERT_EQ(data["hud"]["drawings"][0].size(), hostile.size());
    for (std::size_t i = 0; i < hostile.size(); ++i) EXPECT_EQ(data["hud"]["drawings"][0][i]["text"], hostile[i]);
    EXPECT_EQ(page.find("/*{{style}}*/"), std::string::npos);
    // The page's own style and script end their elements only where the template does.
    auto count = [&](const std::string& what) {
        int n = 0;
        for (auto at = page.find(what); at != std::string::npos; at = page.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("</script"), 3);
    EXPECT_EQ(count("</style"), 1);
    EXPECT_NE(page.find("window.vandrelReplay"), std::string::npos) << "the script is in the page";
    EXPECT_EQ(page.find("src=\""), std::string::npos) << "nothing is fetched";
}

TEST(ReplayPage, ShowsBytesThatAreNotUtf8AsEscapes) {
    sim::ReplayRecorder recorder;
    host::World world;
    host::Canvas canvas;
    canvas.texts = {text("bad \xFF byte", 1)};
    recorder.frame(world, canvas);
    const json data = json::parse(sim::replayData({}, {}, recorder));
    EXPECT_EQ(data["hud"]["drawings"][0][0]["text"], "bad \\xFF byte") << "the one rule for bytes that are not UTF-8";
}

TEST(ReplayPage, DataDecodesBackToTheRecordedPositions) {
    sim::ReplayRecorder recorder;
    host::World world;
    host::Canvas canvas;
    const std::vector<Vector> path{{0, -1900, 114}, {-12, -1911, 121}, {-25, -1921, 127}};
    for (const Vector& p : path) {
        world.ball.location = p;
        recorder.frame(world, canvas);
    }
    const json data = json::parse(sim::replayData({}, {}, recorder));
    const auto deltas = data["ball"]["deltas"].get<std::vector<long long>>();
    ASSERT_EQ(deltas.size(), 9u);
    long long x = 0, y = 0, z = 0;
    for (std::size_t f = 0; f < path.size(); ++f) {
        x += deltas[3 * f];
        y += deltas[3 * f + 1];
        z += deltas[3 * f + 2];
        EXPECT_EQ(x, std::lround(path[f].X));
        EXPECT_EQ(y, std::lround(path[f].Y));
        EXPECT_EQ(z, std::lround(path[f].Z));
    }
    EXPECT_EQ(data["ball"]["absent"], json::array());
}

// The page's data is written by hand where it is bulky: it must be exactly
// the text the JSON library writes for the same document, whatever the
// recording holds (gaps in the ball and the car, a HUD that changes and comes
// back, rotations at the ends of their range, a limit reached, a baseline).
TEST(ReplayPage, DataIsTheJsonLibrarysOwnCompactText) {
    sim::ReplayRecorder recorder(3'000);
    host::World world;
    host::Canvas canvas;
    for (int f = 0; f < 400; ++f) {
        canvas.texts = {text(f % 50 < 25 ? "Score: 0" : "Score: <100> & \xE2\x80\xA8", f < 200 ? 10.0f : 10.5f)};
        world.ballPresent = f % 40 >= 3;
        world.ball.location = {f % 2 ? -9.0e6f : 9.0e6f, -0.5f * static_cast<float>(f), 91.25f};
        world.carCount = f % 30 < 25 ? 1 : 0;
        world.cars[0].rotation = {f % 3 ? -2147483647 - 1 : 2147483647, f * 991 % 65536 - 32768, -1};
        recorder.frame(world, canvas);
    }
    ASSERT_TRUE(recorder.limitReached());
    sim::SimSettings settings;
    settings.seed = 4294967295u;
    sim::RunResult result;
    result.cvars = {{"vandrel_difficulty", "400.0"}};
    const std::string baseline = R"({"run":{"score":1.5,"name":"caf\u00e9"},"shots":[]})";
    for (const std::string& compared : {std::string(), baseline}) {
        const std::string data = sim::replayData(settings, result, recorder, compared);
        EXPECT_EQ(data, nlohmann::ordered_json::parse(data).dump());
        const json parsed = json::parse(data);
        EXPECT_EQ(parsed["frameCount"], recorder.frames());
        EXPECT_EQ(parsed["ball"]["deltas"].size(), recorder.ball().size());
        EXPECT_FALSE(parsed["ball"]["absent"].empty());
        EXPECT_FALSE(parsed["car"]["absent"].empty());
        EXPECT_GT(parsed["hud"]["changes"].size(), 2u);
        EXPECT_EQ(parsed.contains("baseline"), !compared.empty());
    }
}

// The recorder counts at least what the page's data will take for what it
// keeps, whatever the texts hold (escapes, bytes that are not UTF-8, line
// separators) and however the ball and the car move; past its limit it keeps
// no new drawing, and then no frame, and holds only what it kept.
TEST(ReplayRecorder, KeepsWithinItsLimitWhatThePageWillTake) {
    const std::vector<std::string> texts{"plain", "</script> & \"quoted\" \\", "bad \xFF\xC0 bytes", "\x01\x1F controls",
                                         "line\xE2\x80\xA8sep", "caf\xC3\xA9 \xF0\x9F\x98\x80"};
    for (const std::uint64_t limit : {2'000u, 20'000u, 200'000u}) {
        SCOPED_TRACE(limit);
        sim::ReplayRecorder recorder(limit);
        host::World world;
        host::Canvas canvas;
        for (int f = 0; f < 3000; ++f) {
            // Every frame a drawing never seen, the ball far off and back, the car there or not.
            canvas.texts = {text(texts[static_cast<std::size_t>(f) % texts.size()] + std::to_string(f), static_cast<float>(f))};
            world.ballPresent = f % 7 != 0;
            world.ball.location = {f % 2 ? -9.0e6f : 9.0e6f, static_cast<float>(f), 91.25f};
            world.carCount = f % 5 != 0 ? 1 : 0;
            world.cars[0].rotation = {f * 997 % 65536 - 32768, f * 991 % 65536 - 32768, 0};
            recorder.frame(world, canvas);
        }
        EXPECT_LE(recorder.bytes(), limit);
        EXPECT_TRUE(recorder.hudHeldFrom().has_value());
        EXPECT_LT(recorder.drawings().size(), 3000u);
        const json data = json::parse(sim::replayData({}, {}, recorder));
        // As the page writes them, < > & and the line separators escaped.
        const std::size_t taken = sim::scriptSafe(data["hud"]["drawings"].dump()).size() +
                                  data["hud"]["changes"].dump().size() + data["ball"].dump().size() +
                                  data["car"].dump().size();
        EXPECT_LE(taken, recorder.bytes()) << "the page takes more than was counted";
        EXPECT_EQ(data["limitReached"]["limitBytes"], limit);
        EXPECT_EQ(data["limitReached"]["hudHeldFrom"], *recorder.hudHeldFrom());
        EXPECT_EQ(data["limitReached"]["framesCut"], recorder.framesCut());
        EXPECT_EQ(data["frameCount"], recorder.frames());
        if (recorder.framesCut()) {
            EXPECT_LT(recorder.frames(), 3000);
        } else {
            EXPECT_EQ(recorder.frames(), 3000);
        }
        const auto heldFrom = static_cast<std::size_t>(*recorder.hudHeldFrom());
        for (std::size_t f = heldFrom; f < recorder.drawingOfFrame().size(); ++f) {
            EXPECT_EQ(recorder.drawingOfFrame()[f], recorder.drawingOfFrame()[heldFrom - 1]) << "frame " << f << " shows a new drawing";
        }
        EXPECT_EQ(recorder.drawings().size(), static_cast<std::size_t>(recorder.drawingOfFrame()[heldFrom - 1]) + 1)
            << "a drawing refused is not kept";
    }
}

// A recording within its limit says nothing of it: the page's data and
// script are as they always were.
TEST(ReplayPage, SaysNothingOfALimitNotReached) {
    sim::ReplayRecorder recorder;
    host::World world;
    host::Canvas canvas;
    canvas.texts = {text("Score: 0", 10)};
    recorder.frame(world, canvas);
    EXPECT_FALSE(recorder.limitReached());
    const std::string page = sim::replayPage({}, {}, recorder);
    EXPECT_EQ(page.find("limitReached"), std::string::npos);
    EXPECT_EQ(page.find("limit-note"), std::string::npos);
}

}  // namespace
