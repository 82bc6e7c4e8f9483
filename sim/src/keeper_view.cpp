// The floor, the goals, the cars and the ball projected through the keeper's camera into flat shapes.
#include "sim/keeper_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "sim/field.h"
#include "sim/physics.h"
#include "sim/view_camera.h"

namespace sim {

namespace {

constexpr LinearColor kPitch{22, 66, 38, 255};
constexpr LinearColor kHeldArea{32, 86, 52, 255};
constexpr LinearColor kLine{235, 235, 235, 200};
constexpr LinearColor kZoneFill{255, 255, 255, 28};
constexpr LinearColor kZoneEdge{255, 255, 255, 90};
constexpr LinearColor kFrame{245, 245, 245, 255};
constexpr LinearColor kCarTop{70, 130, 235, 255};
constexpr LinearColor kCarSide{40, 90, 190, 255};
constexpr LinearColor kBall{255, 128, 0, 255};

double turn(std::int32_t angle) { return angle * (2.0 * std::numbers::pi / 65536.0); }

struct Builder {
    float width, height;
    std::vector<host::ViewShape> shapes;

    std::optional<Vector2F> at(Vector p) const {
        auto s = project(kKeeperCamera, p, width, height);
        if (!s) return std::nullopt;
        return Vector2F{s->x, s->y};
    }
    void polygon(std::initializer_list<Vector> corners, LinearColor color) {
        host::ViewShape shape{host::ViewShape::Kind::Polygon, {}, 1.0f, color};
        for (const Vector& c : corners) {
            auto p = at(c);
            if (!p) return;  // partly behind the eye: left out
            shape.points.push_back(*p);
        }
        shapes.push_back(std::move(shape));
    }
    void line(Vector a, Vector b, float size, LinearColor color) {
        auto pa = at(a), pb = at(b);
        if (pa && pb) shapes.push_back({host::ViewShape::Kind::Line, {*pa, *pb}, size, color});
    }
};

// A floor rectangle, its near edge kept in front of the eye.
void floorPatch(Builder& b, float minX, float maxX, float nearY, float farY, LinearColor color) {
    nearY = std::max(nearY, kKeeperCamera.eye.Y + kNearestDepth + 1.0f);
    b.polygon({{minX, nearY, 0.0f}, {maxX, nearY, 0.0f}, {maxX, farY, 0.0f}, {minX, farY, 0.0f}}, color);
}

void addCar(Builder& b, const host::Car& car) {
    const auto c = carCorners(car);
    // The box's faces by corner index, each wound so its normal points out.
    static constexpr int kFaces[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
    const Vector eye = kKeeperCamera.eye;
    for (int f = 0; f < 6; ++f) {
        const Vector& p0 = c[kFaces[f][0]];
        const Vector& p1 = c[kFaces[f][1]];
        const Vector& p2 = c[kFaces[f][2]];
        const double ux = p1.X - p0.X, uy = p1.Y - p0.Y, uz = p1.Z - p0.Z;
        const double vx = p2.X - p0.X, vy = p2.Y - p0.Y, vz = p2.Z - p0.Z;
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        // Only the faces turned to the eye: on a box they never overlap.
        const double facing = nx * (eye.X - p0.X) + ny * (eye.Y - p0.Y) + nz * (eye.Z - p0.Z);
        if (facing <= 0.0) continue;
        b.polygon({p0, p1, p2, c[kFaces[f][3]]}, f == 0 ? kCarTop : kCarSide);
    }
}

void addBall(Builder& b, const host::Ball& ball) {
    auto s = project(kKeeperCamera, ball.location, b.width, b.height);
    if (!s) return;
    b.shapes.push_back({host::ViewShape::Kind::Disc, {{s->x, s->y}}, ball.radius * s->pixelsPerUnit, kBall});
}

}  // namespace

std::array<Vector, 8> carCorners(const host::Car& car) {
    const double cp = std::cos(turn(car.rotation.Pitch)), sp = std::sin(turn(car.rotation.Pitch));
    const double cy = std::cos(turn(car.rotation.Yaw)), sy = std::sin(turn(car.rotation.Yaw));
    const double cr = std::cos(turn(car.rotation.Roll)), sr = std::sin(turn(car.rotation.Roll));
    // The game's rotation: yaw about Z from +X towards +Y, pitch the nose up, roll about the nose.
    const double fwd[3] = {cp * cy, cp * sy, sp};
    const double side[3] = {sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, -sr * cp};
    const double up[3] = {-(cr * sp * cy + sr * sy), cy * sr - cr * sp * sy, cr * cp};
    std::array<Vector, 8> corners{};
    for (int i = 0; i < 8; ++i) {
        const double f = (i & 1) ? kCarHalfLength : -kCarHalfLength;
        const double s = (i & 2) ? kCarHalfWidth : -kCarHalfWidth;
        const double u = (i & 4) ? kCarHeight : 0.0;
        corners[static_cast<std::size_t>(i)] = {
            static_cast<float>(car.location.X + f * fwd[0] + s * side[0] + u * up[0]),
            static_cast<float>(car.location.Y + f * fwd[1] + s * side[1] + u * up[1]),
            static_cast<float>(car.location.Z + f * fwd[2] + s * side[2] + u * up[2])};
    }
    return corners;
}

std::vector<host::ViewShape> keeperView(const host::World& world, float width, float height) {
    Builder b{width, height, {}};
    floorPatch(b, -kFieldHalfWidth, kFieldHalfWidth, kKeeperCamera.eye.Y, kFieldHalfLength, kPitch);
    floorPatch(b, -kFieldHalfWidth, kFieldHalfWidth, kGoalLineY, kHeldAreaFrontY, kHeldArea);
    floorPatch(b, -kGoalHalfWidth, kGoalHalfWidth, kGoalLineY - kGoalDepth, kGoalLineY, kHeldArea);
    b.line({-kFieldHalfWidth, kGoalLineY, 0.0f}, {kFieldHalfWidth, kGoalLineY, 0.0f}, 2.0f, kLine);
    b.line({-kFieldHalfWidth, kHeldAreaFrontY, 0.0f}, {kFieldHalfWidth, kHeldAreaFrontY, 0.0f}, 1.0f, kZoneEdge);
    for (const GoalZone& z : kZones) {
        b.polygon({{z.minX, kGoalLineY, z.minZ}, {z.maxX, kGoalLineY, z.minZ}, {z.maxX, kGoalLineY, z.maxZ},
                   {z.minX, kGoalLineY, z.maxZ}},
                  kZoneFill);
        b.line({z.minX, kGoalLineY, z.minZ}, {z.minX, kGoalLineY, z.maxZ}, 1.0f, kZoneEdge);
        b.line({z.minX, kGoalLineY, z.maxZ}, {z.maxX, kGoalLineY, z.maxZ}, 1.0f, kZoneEdge);
    }
    const Vector leftFoot{kGoalHalfWidth, kGoalLineY, 0.0f}, leftTop{kGoalHalfWidth, kGoalLineY, kGoalHeight};
    const Vector rightFoot{-kGoalHalfWidth, kGoalLineY, 0.0f}, rightTop{-kGoalHalfWidth, kGoalLineY, kGoalHeight};
    b.line(leftFoot, leftTop, 6.0f, kFrame);
    b.line(rightFoot, rightTop, 6.0f, kFrame);
    b.line(leftTop, rightTop, 6.0f, kFrame);

    // Nearer of the car and the ball last.
    const host::Car* car = world.carCount > 0 ? &world.cars[0] : nullptr;
    const bool ball = world.ballPresent;
    auto depthOf = [](Vector p) { return p.Y - kKeeperCamera.eye.Y; };
    const bool ballFirst = ball && car && depthOf(world.ball.location) > depthOf(car->location);
    if (ball && (ballFirst || !car)) addBall(b, world.ball);
    if (car) addCar(b, *car);
    if (ball && car && !ballFirst) addBall(b, world.ball);
    return std::move(b.shapes);
}

}  // namespace sim
