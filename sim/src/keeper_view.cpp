// The keeper's scene (keeper_scene.h), the car and the ball projected through the keeper's camera into flat shapes.
#include "sim/keeper_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "sim/field.h"
#include "sim/keeper_scene.h"
#include "sim/physics.h"
#include "sim/view_camera.h"

namespace sim {

namespace {

// A full circle is 65536 units, so an angle of 16384 comes out as pi / 2.
double turn(std::int32_t angle) { return angle * (2.0 * std::numbers::pi / 65536.0); }

struct Builder {
    float width, height;
    std::vector<host::ViewShape> shapes;

    std::optional<Vector2F> at(Vector p) const {
        auto s = project(kKeeperCamera, p, width, height);
        if (!s) return std::nullopt;
        return Vector2F{s->x, s->y};
    }
    // A polygon is added whole or not at all: one corner without a projection drops the rest, so
    // callers with corners behind the eye must move them forward first, as addArena does.
    template <typename Corners>
    void polygon(const Corners& corners, LinearColor color) {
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

void addArena(Builder& b, const std::vector<SceneShape>& arena) {
    // One unit beyond the nearest depth, so that a corner moved here still projects. Without the
    // move, a floor patch starting behind the eye would vanish whole in Builder::polygon.
    const float nearestFloorY = kKeeperCamera.eye.Y + kNearestDepth + 1.0f;
    std::vector<Vector> corners;
    for (const SceneShape& shape : arena) {
        if (!(shape.views & kKeeperEyeView)) continue;
        if (shape.kind == SceneShape::Kind::Line) {
            b.line(shape.points[0], shape.points[1], shape.width, shape.color);
            continue;
        }
        // Copied because the corners may be moved, and the scene is one shared constant. The
        // vector is declared outside the loop to reuse its storage.
        corners = shape.points;
        if (shape.keptInFrontOfEye) {
            // Only Y changes, so a patch stays flat on the floor and keeps its width.
            for (Vector& c : corners) c.Y = std::max(c.Y, nearestFloorY);
        }
        b.polygon(corners, shape.color);
    }
}

// The faces need no sorting by depth: the car is a convex box, so once those turned away are
// skipped, the ones left do not cover each other.
void addCar(Builder& b, const host::Car& car, const std::array<CarFace, 6>& faces) {
    const auto c = carCorners(car);
    const Vector eye = kKeeperCamera.eye;
    for (const CarFace& face : faces) {
        const auto at = [&](std::size_t k) { return c[static_cast<std::size_t>(face.corners[k])]; };
        const Vector p0 = at(0);
        const auto n = outwardNormal(c, face);
        // The dot product of the outward normal with the way from the face to the eye: positive
        // when the face looks at the eye, 0 when it is edge-on and would show nothing.
        const double facing = n[0] * (eye.X - p0.X) + n[1] * (eye.Y - p0.Y) + n[2] * (eye.Z - p0.Z);
        if (facing <= 0.0) continue;
        b.polygon(std::array<Vector, 4>{p0, at(1), at(2), at(3)}, face.color);
    }
}

void addBall(Builder& b, const host::Ball& ball, LinearColor color) {
    // The radius is scaled by the pixels per unit at the ball's centre, so the disc shrinks with
    // distance.
    auto s = project(kKeeperCamera, ball.location, b.width, b.height);
    if (!s) return;
    b.shapes.push_back({host::ViewShape::Kind::Disc, {{s->x, s->y}}, ball.radius * s->pixelsPerUnit, color});
}

}  // namespace

// The bits of a corner's index say where it is: 1 for the front, 2 for the positive side, 4 for
// the roof. Corner 5 (4 + 1) is thus at the front, on the negative side, on the roof. The face
// lists in keeper_scene.cpp count on this numbering. The car's location is the middle of its
// underside, as heights run from 0 to kCarHeight.
std::array<Vector, 8> carCorners(const host::Car& car) {
    const double cp = std::cos(turn(car.rotation.Pitch)), sp = std::sin(turn(car.rotation.Pitch));
    const double cy = std::cos(turn(car.rotation.Yaw)), sy = std::sin(turn(car.rotation.Yaw));
    const double cr = std::cos(turn(car.rotation.Roll)), sr = std::sin(turn(car.rotation.Roll));
    // The game's rotation: yaw about Z from +X towards +Y, pitch the nose up, roll about the nose.
    const double fwd[3] = {cp * cy, cp * sy, sp};
    // With no rotation the three axes are +X, +Y and +Z; a yaw of 16384 alone turns the nose to +Y
    // and this side to -X.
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

// Shapes are listed in drawing order, later over earlier, so the arena goes in before the car and
// the ball.
std::vector<host::ViewShape> keeperView(const host::World& world, float width, float height) {
    const KeeperScene& scene = keeperScene();
    Builder b{width, height, {}};
    addArena(b, scene.arena);

    // Nearer of the car and the ball last.
    const host::Car* car = world.carCount > 0 ? &world.cars[0] : nullptr;
    const bool ball = world.ballPresent;
    auto depthOf = [](Vector p) { return p.Y - kKeeperCamera.eye.Y; };
    // Depth is measured along Y alone. At equal depth this is false, and the ball is drawn over
    // the car.
    const bool ballFirst = ball && car && depthOf(world.ball.location) > depthOf(car->location);
    if (ball && (ballFirst || !car)) addBall(b, world.ball, scene.ball);
    if (car) addCar(b, *car, scene.carFaces);
    if (ball && car && !ballFirst) addBall(b, world.ball, scene.ball);
    // A member is not moved out by a plain return; without std::move the whole list would be
    // copied.
    return std::move(b.shapes);
}

}  // namespace sim
