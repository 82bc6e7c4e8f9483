// Writes tests/sim/keeper_scene_shapes.json: keeperView's shapes for a few fixed worlds, which sim_tests and the browser test hold both renderers to.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "kit/view_shapes.h"
#include "sim/keeper_scene.h"
#include "sim/keeper_view.h"
#include "sim/view_camera.h"

namespace {

using Json = nlohmann::ordered_json;

// Poses a car and a ball for each entry of kWorlds, asks keeperView what it draws, and writes the
// poses with their shapes as JSON to the path on the command line. A pose goes through carCorners
// first, and facesClearlyTurned must accept those corners before anything is drawn. A refusal ends
// the run before the output file is opened, so an existing fixture stays as it was.
struct FixtureWorld {
    const char* what;
    Vector car;
    // 65536 units make a full turn, so a yaw of 21000 is about 115 degrees and a roll of 30000
    // about 165.
    Rotator rotation;  // pitch, yaw, roll
    Vector ball;
};

// Whole units and angles, as the replay page records a world, so the page
// can be given exactly these worlds.
constexpr FixtureWorld kWorlds[] = {
    {"the car pitched, turned and rolled in front of the goal, the ball nearer the keeper",
     {-350.0f, -3300.0f, 120.0f}, {3000, 21000, -5000}, {420.0f, -4300.0f, 260.0f}},
    {"the car nearly upside down in the air, the ball beyond it",
     {600.0f, -2500.0f, 300.0f}, {-2000, -9000, 30000}, {-200.0f, -1200.0f, 500.0f}},
};
constexpr float kWidth = 1280.0f, kHeight = 720.0f;

// Keeps four decimals: 12.345678 becomes 123456.78, rounds to 123457 and is written as 12.3457.
// The error is at most about 0.00005, far below the 0.01 the fixture is compared to.
double rounded(double v) { return std::round(v * 1e4) / 1e4; }

Json xyz(Vector v) { return Json::array({rounded(v.X), rounded(v.Y), rounded(v.Z)}); }

// A face nearly edge-on could fall either side of the cull in the page's
// doubles: such a world would make a fixture that tests nothing but rounding.
bool facesClearlyTurned(const std::array<Vector, 8>& c) {
    const Vector eye = sim::kKeeperCamera.eye;
    for (const sim::CarFace& face : sim::keeperScene().carFaces) {
        const Vector& p0 = c[static_cast<std::size_t>(face.corners[0])];
        const auto [nx, ny, nz] = sim::outwardNormal(c, face);
        const double dx = eye.X - p0.X, dy = eye.Y - p0.Y, dz = eye.Z - p0.Z;
        // The cosine between the outward normal and the line to the eye: positive for a face
        // turned to the eye, negative for one turned away, near zero edge-on. Dividing by both
        // lengths keeps the face's size and its distance out of the limit below.
        const double cosine = (nx * dx + ny * dy + nz * dz) /
                              std::sqrt((nx * nx + ny * ny + nz * nz) * (dx * dx + dy * dy + dz * dz));
        // 0.05 is about 2.9 degrees off edge-on. The absolute value refuses a face that close on
        // either side, whether it would be drawn or culled.
        if (std::fabs(cosine) < 0.05) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " tests/sim/keeper_scene_shapes.json\n";
        return 2;
    }
    Json worlds = Json::array();
    for (const FixtureWorld& w : kWorlds) {
        host::World world;
        world.cars[0].location = w.car;
        world.cars[0].rotation = w.rotation;
        world.ball.location = w.ball;
        const auto corners = sim::carCorners(world.cars[0]);
        if (!facesClearlyTurned(corners)) {
            std::cerr << "a face of the car is nearly edge-on in \"" << w.what << "\": turn it further\n";
            return 1;
        }
        Json cornerList = Json::array();
        for (const Vector& c : corners) cornerList.push_back(xyz(c));
        Json shapes = Json::array();
        // The order returned is kept: it is the drawing order, and the test compares shape by
        // shape at the same index.
        for (const host::ViewShape& s : sim::keeperView(world, kWidth, kHeight)) {
            Json points = Json::array();
            for (const Vector2F& p : s.points) points.push_back(Json::array({rounded(p.X), rounded(p.Y)}));
            shapes.push_back({{"kind", testkit::shapeKindName(s.kind)},
                              {"colour", Json::array({static_cast<int>(s.color.R), static_cast<int>(s.color.G),
                                                      static_cast<int>(s.color.B), static_cast<int>(s.color.A)})},
                              {"points", points},
                              {"size", rounded(s.size)}});
        }
        // The pose is stored beside its result, the ball's radius included, so that a reader can
        // rebuild the world from the file alone.
        worlds.push_back({{"what", w.what},
                          {"car", {{"location", xyz(w.car)},
                                   {"rotation", Json::array({w.rotation.Pitch, w.rotation.Yaw, w.rotation.Roll})}}},
                          {"ball", {{"location", xyz(w.ball)}, {"radius", world.ball.radius}}},
                          {"carCorners", cornerList},
                          {"shapes", shapes}});
    }
    const Json fixture{
        {"about",
         "The keeper's view of these worlds at 1280 x 720, as the simulator's keeperView draws it from the scene "
         "of sim/keeper_scene.h: every shape in drawing order (kind, colour 0 to 255 a channel, points in pixels, "
         "size: a line's width, a disc's radius), and the car's eight corners in the world. sim_tests holds "
         "keeperView to it and the browser test the replay page's keeper view, both to 0.01. Written by "
         "tests/sim/keeper_scene_shapes_writer.cpp (build/default/tests/write_keeper_scene_shapes "
         "tests/sim/keeper_scene_shapes.json); write it again only when the picture is meant to change."},
        {"width", static_cast<int>(kWidth)},
        {"height", static_cast<int>(kHeight)},
        {"worlds", worlds}};
    std::ofstream out(argv[1]);
    out << fixture.dump(1) << '\n';
    return out ? 0 : 1;
}
