// The arena's shapes, the car's faces and the colours of both renderers, from sim/field.h's numbers.
#include "sim/keeper_scene.h"

#include "host/game_view.h"
#include "sim/field.h"

namespace sim {

namespace {

// The game view's own: the host clears to the one sky and, with no scene,
// lays the one pitch.
constexpr LinearColor kSky = host::kViewSky;
constexpr LinearColor kPitch = host::kViewPitch;
constexpr LinearColor kHeldArea{32, 86, 52, 255};
constexpr LinearColor kLine{235, 235, 235, 200};
constexpr LinearColor kZoneFill{255, 255, 255, 28};
constexpr LinearColor kZoneEdge{255, 255, 255, 90};
constexpr LinearColor kFrame{245, 245, 245, 255};
constexpr LinearColor kCarTop{70, 130, 235, 255};
constexpr LinearColor kCarSide{40, 90, 190, 255};
constexpr LinearColor kBall{255, 128, 0, 255};

SceneShape floorPatch(const char* what, float minX, float maxX, float nearY, float farY, LinearColor color) {
    // The near edge first: it is the one the keeper's eye may stand behind.
    return {what,  SceneShape::Kind::Polygon,
            {{minX, nearY, 0.0f}, {maxX, nearY, 0.0f}, {maxX, farY, 0.0f}, {minX, farY, 0.0f}},
            1.0f,  color, kEveryView, true};
}

SceneShape line(const char* what, Vector a, Vector b, float width, LinearColor color, unsigned views = kEveryView) {
    return {what, SceneShape::Kind::Line, {a, b}, width, color, views, false};
}

std::vector<SceneShape> arena() {
    const float g = kGoalLineY, hw = kGoalHalfWidth, h = kGoalHeight, back = kGoalLineY - kGoalDepth;
    std::vector<SceneShape> shapes{
        floorPatch("pitch", -kFieldHalfWidth, kFieldHalfWidth, back, kFieldHalfLength, kPitch),
        floorPatch("held area", -kFieldHalfWidth, kFieldHalfWidth, g, kHeldAreaFrontY, kHeldArea),
        floorPatch("goal floor", -hw, hw, back, g, kHeldArea),
        line("goal line", {-kFieldHalfWidth, g, 0.0f}, {kFieldHalfWidth, g, 0.0f}, 2.0f, kLine),
        line("held area's front line", {-kFieldHalfWidth, kHeldAreaFrontY, 0.0f},
             {kFieldHalfWidth, kHeldAreaFrontY, 0.0f}, 1.0f, kZoneEdge),
        // The keeper stands inside the goal and sees neither its net nor the
        // ceiling; from above and from the side they show the goal's size.
        line("ceiling", {0.0f, back, kCeiling}, {0.0f, kFieldHalfLength, kCeiling}, 1.0f, kZoneEdge, kSideOnView),
        line("goal's roof", {0.0f, back, h}, {0.0f, g, h}, 2.0f, kZoneEdge, kSideOnView),
        line("goal's back", {0.0f, back, 0.0f}, {0.0f, back, h}, 2.0f, kZoneEdge, kSideOnView),
        line("goal's back", {hw, back, 0.0f}, {-hw, back, 0.0f}, 2.0f, kZoneEdge, kTopDownView),
        line("goal's left side", {hw, back, 0.0f}, {hw, g, 0.0f}, 2.0f, kZoneEdge, kTopDownView),
        line("goal's right side", {-hw, back, 0.0f}, {-hw, g, 0.0f}, 2.0f, kZoneEdge, kTopDownView),
    };
    for (const GoalZone& z : kZones) {
        shapes.push_back({z.name, SceneShape::Kind::Polygon,
                          {{z.minX, g, z.minZ}, {z.maxX, g, z.minZ}, {z.maxX, g, z.maxZ}, {z.minX, g, z.maxZ}},
                          1.0f, kZoneFill, kEveryView, false});
        // Two edges a zone: the zones share the others, which drawn twice
        // would show darker, and the posts, the crossbar and the goal line
        // cover the mouth's own.
        shapes.push_back(line("zone's edge at its smaller X", {z.minX, g, z.minZ}, {z.minX, g, z.maxZ}, 1.0f, kZoneEdge));
        shapes.push_back(line("zone's top edge", {z.minX, g, z.maxZ}, {z.maxX, g, z.maxZ}, 1.0f, kZoneEdge));
    }
    shapes.push_back(line("left post", {hw, g, 0.0f}, {hw, g, h}, 6.0f, kFrame));
    shapes.push_back(line("right post", {-hw, g, 0.0f}, {-hw, g, h}, 6.0f, kFrame));
    shapes.push_back(line("crossbar", {hw, g, h}, {-hw, g, h}, 6.0f, kFrame));
    return shapes;
}

}  // namespace

std::array<double, 3> outwardNormal(const std::array<Vector, 8>& corners, const CarFace& face) {
    const Vector& p0 = corners[static_cast<std::size_t>(face.corners[0])];
    const Vector& p1 = corners[static_cast<std::size_t>(face.corners[1])];
    const Vector& p2 = corners[static_cast<std::size_t>(face.corners[2])];
    // The differences in float, as the picture has always taken them: a face
    // nearly edge-on is culled the same way as before.
    const double ux = p1.X - p0.X, uy = p1.Y - p0.Y, uz = p1.Z - p0.Z;
    const double vx = p2.X - p0.X, vy = p2.Y - p0.Y, vz = p2.Z - p0.Z;
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

const KeeperScene& keeperScene() {
    static const KeeperScene scene{kSky,
                                   arena(),
                                   {{{"roof", {4, 5, 7, 6}, kCarTop},
                                     {"floor", {0, 2, 3, 1}, kCarSide},
                                     {"front", {1, 3, 7, 5}, kCarSide},
                                     {"back", {0, 4, 6, 2}, kCarSide},
                                     {"right-hand side", {2, 6, 7, 3}, kCarSide},
                                     {"left-hand side", {0, 1, 5, 4}, kCarSide}}},
                                   kBall};
    return scene;
}

}  // namespace sim
