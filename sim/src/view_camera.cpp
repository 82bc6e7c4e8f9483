// Projecting a world point through the keeper's pinhole camera onto the screen.
#include "sim/view_camera.h"

#include <cmath>
#include <numbers>

namespace sim {

namespace {

struct V3 {
    double x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector divides by zero and yields NaN parts instead of failing.
V3 unit(V3 a) {
    const double length = std::sqrt(dot(a, a));
    return {a.x / length, a.y / length, a.z / length};
}
V3 v3(Vector v) { return {v.X, v.Y, v.Z}; }

}  // namespace

std::optional<ScreenPoint> project(const ViewCamera& camera, Vector point, float width, float height) {
    const V3 eye = v3(camera.eye);
    const V3 forward = unit(v3(camera.lookAt) - eye);
    // Left-handed: up x forward points to the right of the view.
    const V3 right = unit(cross({0.0, 0.0, 1.0}, forward));
    const V3 up = cross(forward, right);
    const V3 d = v3(point) - eye;
    const double depth = dot(d, forward);
    // Written as a negation so a NaN depth, as when eye and lookAt coincide, is turned away along
    // with points too near or behind the eye.
    if (!(depth >= kNearestDepth)) return std::nullopt;
    // Dividing by 360 converts to radians and halves the angle at once: 90 degrees at height 1080
    // gives 540 / tan(45°) = 540 pixels.
    const double focal = height / 2.0 / std::tan(camera.verticalFovDegrees * std::numbers::pi / 360.0);
    const double scale = focal / depth;
    // Screen Y grows downward, hence the minus on the up part.
    return ScreenPoint{static_cast<float>(width / 2.0 + dot(d, right) * scale),
                       static_cast<float>(height / 2.0 - dot(d, up) * scale), static_cast<float>(scale),
                       static_cast<float>(depth)};
}

}  // namespace sim
