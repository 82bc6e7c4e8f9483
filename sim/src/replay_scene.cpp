// The keeper's scene (keeper_scene.h) as the JSON the replay page draws its views from.
#include <string>

#include <nlohmann/json.hpp>

#include "sim/keeper_scene.h"
#include "sim/replay_page.h"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

// Whole channels, as the scene's colours are.
Json colour(LinearColor c) {
    return Json::array({static_cast<int>(c.R), static_cast<int>(c.G), static_cast<int>(c.B), static_cast<int>(c.A)});
}

// Tests each bit on its own, so a shape meant for several views gets several names, in the fixed
// order keeper, top, side. Starting from an array makes a shape with no bits give [] where a
// default Json would give null.
Json views(unsigned bits) {
    Json names = Json::array();
    if (bits & kKeeperEyeView) names.push_back("keeper");
    if (bits & kTopDownView) names.push_back("top");
    if (bits & kSideOnView) names.push_back("side");
    return names;
}

// Each inner pair starts with a string, so the library reads the outer braces as an object, and
// the ordered type keeps the keys as written here. Points keep their fractions, unlike the
// colours.
Json shape(const SceneShape& s) {
    Json points = Json::array();
    for (const Vector& p : s.points) points.push_back(Json::array({p.X, p.Y, p.Z}));
    return {{"what", s.what},
            {"kind", s.kind == SceneShape::Kind::Polygon ? "polygon" : "line"},
            {"points", points},
            {"width", s.width},
            {"colour", colour(s.color)},
            {"views", views(s.views)},
            {"keptInFrontOfEye", s.keptInFrontOfEye}};
}

}  // namespace

std::string replaySceneJson() {
    const KeeperScene& scene = keeperScene();
    // Made an array at once, so a scene with no shapes still writes [] and not null.
    Json arena = Json::array();
    for (const SceneShape& s : scene.arena) arena.push_back(shape(s));
    Json faces = Json::array();
    for (const CarFace& f : scene.carFaces) {
        faces.push_back({{"what", f.what}, {"corners", f.corners}, {"colour", colour(f.color)}});
    }
    // The doubled braces matter: {"faces", faces} alone would become a two-element array, not an
    // object with one key.
    return Json{{"sky", colour(scene.sky)},
                {"arena", arena},
                {"car", {{"faces", faces}}},
                {"ball", {{"colour", colour(scene.ball)}}}}
        .dump();
}

}  // namespace sim
