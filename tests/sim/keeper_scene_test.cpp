// The keeper's scene: keeperView against the shapes the replay page must also draw, the car's faces wound outwards, and the scene carried whole in the page.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "host/game_view.h"
#include "kit/program.h"
#include "kit/view_shapes.h"
#include "sim/keeper_scene.h"
#include "sim/keeper_view.h"
#include "sim/replay_page.h"
#include "sim/replay_recorder.h"

namespace {

using nlohmann::json;

// Checks the keeper's scene against three references: the stored fixture, the geometry of the car
// itself, and the JSON embedded in the replay page. The fixture test rebuilds each stored world
// and compares corners and shapes within 0.01, while the winding test needs no stored numbers. The
// page test records one frame, cuts the scene's element out of the page with elementText and
// compares the parsed scene with keeperScene value by value.
Vector vectorOf(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

TEST(KeeperView, DrawsTheSharedFixturesShapes) {
    // The fixture is the picture as it should be; a look changed on purpose
    // writes it again, and the browser test then holds the page to it too.
    SCOPED_TRACE("a change of the scene meant to show: build/default/tests/write_keeper_scene_shapes "
                 "tests/sim/keeper_scene_shapes.json, and say so in the change");
    const json fixture = json::parse(testkit::readFile(VANDREL_KEEPER_SCENE_SHAPES));
    // Without this an empty list would pass, as the loop below would never run.
    ASSERT_GE(fixture["worlds"].size(), 2u);
    for (const auto& w : fixture["worlds"]) {
        SCOPED_TRACE(w["what"].get<std::string>());
        host::World world;
        world.cars[0].location = vectorOf(w["car"]["location"]);
        world.cars[0].rotation = {w["car"]["rotation"][0].get<std::int32_t>(), w["car"]["rotation"][1].get<std::int32_t>(),
                                  w["car"]["rotation"][2].get<std::int32_t>()};
        world.ball.location = vectorOf(w["ball"]["location"]);
        // The radius comes from the fixture too, so the ball is drawn at the size it had when the
        // shapes were written.
        world.ball.radius = w["ball"]["radius"].get<float>();

        // The corners are checked before the shapes: if they differ, the car's pose is at fault;
        // if only the shapes differ, look at the scene, the camera or the drawing.
        const auto corners = sim::carCorners(world.cars[0]);
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Vector want = vectorOf(w["carCorners"][i]);
            EXPECT_NEAR(corners[i].X, want.X, 0.01) << "corner " << i;
            EXPECT_NEAR(corners[i].Y, want.Y, 0.01) << "corner " << i;
            EXPECT_NEAR(corners[i].Z, want.Z, 0.01) << "corner " << i;
        }

        const auto shapes = sim::keeperView(world, fixture["width"].get<float>(), fixture["height"].get<float>());
        // Fatal on a mismatch, because the loop indexes both lists with one counter and indexing a
        // const json array past its end is undefined. The same shapes in another order fail as
        // well.
        ASSERT_EQ(shapes.size(), w["shapes"].size());
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const auto& want = w["shapes"][i];
            const host::ViewShape& got = shapes[i];
            SCOPED_TRACE("shape " + std::to_string(i));
            EXPECT_EQ(testkit::shapeKindName(got.kind), want["kind"].get<std::string>());
            // Colours are whole channel values, so they must match exactly; only sizes and points
            // get a tolerance.
            EXPECT_EQ(json::array({got.color.R, got.color.G, got.color.B, got.color.A}), want["colour"]);
            EXPECT_NEAR(got.size, want["size"].get<double>(), 0.01);
            ASSERT_EQ(got.points.size(), want["points"].size());
            for (std::size_t k = 0; k < got.points.size(); ++k) {
                EXPECT_NEAR(got.points[k].X, want["points"][k][0].get<double>(), 0.01) << "point " << k;
                EXPECT_NEAR(got.points[k].Y, want["points"][k][1].get<double>(), 0.01) << "point " << k;
            }
        }
    }
}

// A face wound the wrong way would be culled when it faces the viewer and
// drawn when it does not, in both renderers alike: only its winding tells.
TEST(KeeperScene, EveryFaceOfTheCarIsWoundOutwardsAndEveryCornerIsUsedThreeTimes) {
    host::Car car;
    car.location = {100.0f, -2000.0f, 17.0f};
    car.rotation = {1200, 20000, -700};
    const auto c = sim::carCorners(car);
    // The mean of the eight corners lies inside the car, which gives the winding check a point
    // that each face must look away from.
    Vector centre{};
    for (const Vector& p : c) centre = {centre.X + p.X / 8, centre.Y + p.Y / 8, centre.Z + p.Z / 8};
    int uses[8] = {};
    for (const sim::CarFace& face : sim::keeperScene().carFaces) {
        SCOPED_TRACE(face.what);
        for (int k : face.corners) ++uses[k];
        const Vector& p0 = c[static_cast<std::size_t>(face.corners[0])];
        const auto n = sim::outwardNormal(c, face);
        // From the centre to a corner of the face is an outward direction, so its dot product with
        // an outward normal is positive. Reversed winding flips the sign, and a face with no area
        // gives zero, which fails too.
        EXPECT_GT(n[0] * (p0.X - centre.X) + n[1] * (p0.Y - centre.Y) + n[2] * (p0.Z - centre.Z), 0.0);
    }
    // Three faces meet at each corner of a box, 24 uses in all. A face naming a wrong corner
    // leaves one count too low and another too high.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(uses[k], 3) << "corner " << k;
}

// Returns the text between the opening tag with this id and the next closing tag, or an empty
// string when the tag is not there exactly as spelled here. For "replay-data" the tag is 49
// characters: found at 100 with the closing tag at 200, the text starts at 149 and is 200 - 100 -
// 49 = 51 long.
std::string elementText(const std::string& page, const std::string& id) {
    const std::string open = "<script type=\"application/json\" id=\"" + id + "\">";
    const auto from = page.find(open);
    if (from == std::string::npos) return {};
    const auto to = page.find("</script>", from);
    return page.substr(from + open.size(), to - from - open.size());
}

json colourOf(LinearColor c) { return json::array({c.R, c.G, c.B, c.A}); }

// The host's renderers clear to the game view's sky and, with no scene, lay
// its pitch; the scene paints with the same two, so the page's backdrop and
// the HUD picture's sky are one colour.
TEST(KeeperScene, PaintsWithTheGameViewsSkyAndPitch) {
    const sim::KeeperScene& scene = sim::keeperScene();
    EXPECT_EQ(scene.sky, host::kViewSky);
    // Fatal, since front() on an empty list is undefined.
    ASSERT_FALSE(scene.arena.empty());
    EXPECT_STREQ(scene.arena.front().what, "pitch");
    EXPECT_EQ(scene.arena.front().color, host::kViewPitch);
}

TEST(ReplayPage, CarriesTheSceneInItsOwnElementApartFromTheData) {
    sim::ReplayRecorder recorder;
    host::World world;
    host::Canvas canvas;
    recorder.frame(world, canvas);
    const std::string page = sim::replayPage({}, {}, recorder);
    const std::string inside = elementText(page, "replay-scene");
    // An absent element also comes back empty; stopping here gives a plain failure instead of a
    // parse exception further down.
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(elementText(page, "replay-data"), sim::scriptSafe(sim::replayData({}, {}, recorder)))
        << "the data element holds the run's record and nothing else";

    const json scene = json::parse(inside);
    const sim::KeeperScene& want = sim::keeperScene();
    EXPECT_EQ(scene["sky"], colourOf(want.sky));
    EXPECT_EQ(scene["ball"]["colour"], colourOf(want.ball));
    ASSERT_EQ(scene["arena"].size(), want.arena.size());
    for (std::size_t i = 0; i < want.arena.size(); ++i) {
        const sim::SceneShape& s = want.arena[i];
        const json& got = scene["arena"][i];
        SCOPED_TRACE(s.what);
        EXPECT_EQ(got["kind"], s.kind == sim::SceneShape::Kind::Polygon ? "polygon" : "line");
        EXPECT_EQ(got["colour"], colourOf(s.color));
        EXPECT_EQ(got["width"].get<float>(), s.width);
        EXPECT_EQ(got["keptInFrontOfEye"].get<bool>(), s.keptInFrontOfEye);
        json views = json::array();
        // Names are gathered in the fixed order keeper, top, side, and JSON arrays compare in
        // order. A shape with the keeper and side bits must read ["keeper", "side"] in the page,
        // not the reverse.
        for (auto [bit, name] : {std::pair{sim::kKeeperEyeView, "keeper"}, {sim::kTopDownView, "top"}, {sim::kSideOnView, "side"}}) {
            if (s.views & bit) views.push_back(name);
        }
        EXPECT_EQ(got["views"], views);
        ASSERT_EQ(got["points"].size(), s.points.size());
        for (std::size_t k = 0; k < s.points.size(); ++k) {
            EXPECT_EQ(got["points"][k], json::array({s.points[k].X, s.points[k].Y, s.points[k].Z}));
        }
    }
    ASSERT_EQ(scene["car"]["faces"].size(), want.carFaces.size());
    for (std::size_t i = 0; i < want.carFaces.size(); ++i) {
        // The order of the corners counts as much as their numbers, as it carries the winding that
        // outwardNormal works from.
        EXPECT_EQ(scene["car"]["faces"][i]["corners"], want.carFaces[i].corners);
        EXPECT_EQ(scene["car"]["faces"][i]["colour"], colourOf(want.carFaces[i].color));
    }
}

}  // namespace
