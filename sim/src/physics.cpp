// One frame of freeplay physics: the ball's flight and bounces, the car's drive and jump, and their touches.
//
// Index of this file:
//   [SECTION] Tuning
//   [SECTION] Doubles, floats and lengths
//   [SECTION] Walls and nets
//   [SECTION] One frame
//   [SECTION] The car
//   [SECTION] The ball
//   [SECTION] Touches
#include "sim/physics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "sim/car_facing.h"
#include "sim/field.h"
#include "sim/planar_length.h"

namespace sim {

namespace {

// ---------------------------------------------------------------- [SECTION] Tuning
inline constexpr double kMaxSubstepSeconds = 1.0 / 240.0;
inline constexpr double kBallRestitution = 0.6;   // normal speed kept by a bounce off the arena
inline constexpr double kBallBounceGrip = 0.9;    // tangential speed kept by a real bounce
inline constexpr double kBallRestSpeed = 20.0;    // slower than this into the floor: the ball settles
inline constexpr double kBallRollDecel = 230.0;   // uu/s² while rolling on the floor
// uu/s² towards the back of a goal while rolling on its floor: more than the
// rolling friction, so a ball whose centre has crossed a goal line never
// comes to rest short of being wholly in.
inline constexpr double kNetPull = 400.0;
inline constexpr double kNetRestitution = 0.0;    // the inside of a goal is net: it takes the speed into it
inline constexpr double kCarRestitution = 0.6;    // of the ball's speed into the car
inline constexpr double kHitPush = 400.0;         // uu/s added away from the car on a new touch
inline constexpr double kHitPushLift = 0.35;      // how much of the push follows the contact's height
inline constexpr double kCarRadius = 72.0;        // the car's reach towards walls

// ---------------------------------------------------------------- [SECTION] Doubles, floats and lengths
struct V3 {
    double x = 0, y = 0, z = 0;
};

V3 toV3(Vector v) { return {v.X, v.Y, v.Z}; }

float toFloat(double value) {
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);  // NaN stays NaN
}

Vector toVector(V3 v) { return {toFloat(v.x), toFloat(v.y), toFloat(v.z)}; }

double axisInput(float value) { return std::isfinite(value) ? std::clamp(static_cast<double>(value), -1.0, 1.0) : 0.0; }

// The length of (x, y). A car at rest or given no input is a good part of a
// run, and hypot's care against overflow costs tens of instructions even for
// zero; the result is the same.
double planarLength(double x, double y) { return x == 0.0 && y == 0.0 ? 0.0 : std::hypot(x, y); }

// Scales (x, y) down to `limit` when hypot says it is longer.
void capLength(double& x, double& y, double limit) {
    if (surelyShorter(x, y, limit)) return;
    const double length = std::hypot(x, y);
    if (length > limit) {
        x *= limit / length;
        y *= limit / length;
    }
}

// ---------------------------------------------------------------- [SECTION] Walls and nets
// Keeps a coordinate inside [-limit, limit], turning the speed into it back
// with `restitution` (0: stop against the wall).
bool keepWithin(double& position, double& speed, double limit, double restitution) {
    if (position > limit) {
        position = limit;
        if (speed > 0) speed = -restitution * speed;
        return true;
    }
    if (position < -limit) {
        position = -limit;
        if (speed < 0) speed = -restitution * speed;
        return true;
    }
    return false;
}

// Keeps a body of `reach` inside the arena: the field, and the inside of a
// goal once its centre is past a goal line, where the net gives back
// `netRestitution` of the speed into it.
void keepInArena(V3& p, V3& v, double reach, double restitution, double netRestitution, bool fitsMouth) {
    keepWithin(p.x, v.x, kFieldHalfWidth - reach, restitution);
    const double sign = p.y < 0 ? -1.0 : 1.0;
    double along = std::fabs(p.y);
    double alongSpeed = sign * v.y;
    if (along <= kFieldHalfLength) {
        if (!fitsMouth && along > kFieldHalfLength - reach) {
            along = kFieldHalfLength - reach;
            if (alongSpeed > 0) alongSpeed = -restitution * alongSpeed;
        }
    } else {
        keepWithin(p.x, v.x, kGoalHalfWidth - reach, netRestitution);
        if (p.z > kGoalHeight - reach && reach < kGoalHeight) {
            p.z = kGoalHeight - reach;
            if (v.z > 0) v.z = -netRestitution * v.z;
        }
        if (along > kFieldHalfLength + kGoalDepth - reach) {
            along = kFieldHalfLength + kGoalDepth - reach;
            if (alongSpeed > 0) alongSpeed = -netRestitution * alongSpeed;
        }
    }
    p.y = sign * along;
    v.y = sign * alongSpeed;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] One frame
Physics::Physics(double frameSeconds)
    : frameSeconds_(frameSeconds), substeps_(std::max(1, static_cast<int>(std::ceil(frameSeconds / kMaxSubstepSeconds - 1e-9)))) {}

bool Physics::carOnGround(const host::World& world) const {
    const host::Car& car = world.cars[0];
    return car.location.Z <= 0.0f && car.velocity.Z <= 0.0f;
}

StepReport Physics::step(host::World& world) {
    StepReport report;
    const double dt = frameSeconds_ / substeps_;
    const ControllerInput input = world.vehicleInput;
    const bool jumpPressed = input.Jump != 0;
    bool jumpEdge = jumpPressed && !jumpHeld_;
    jumpHeld_ = jumpPressed;

    for (int i = 0; i < substeps_; ++i) {
        if (world.carCount > 0) {
            ControllerInput substepInput = input;
            substepInput.Jump = jumpEdge ? 1 : 0;
            jumpEdge = false;
            stepCar(world.cars[0], substepInput, dt);
        }
        if (!world.ballPresent) {
            touching_ = false;
            continue;
        }
        stepBall(world.ball, dt);
        const bool contact = world.carCount > 0 && resolveContact(world.ball, world.cars[0]);
        if (contact && !touching_) ++report.touches;
        touching_ = contact;
    }

    const bool ballIn = world.ballPresent && world.ball.location.Y + world.ball.radius < kGoalLineY;
    report.ballEntered = ballIn && !ballWasIn_;
    ballWasIn_ = ballIn;
    return report;
}

// ---------------------------------------------------------------- [SECTION] The car
void Physics::stepCar(host::Car& car, const ControllerInput& input, double dt) {
    V3 p = toV3(car.location);
    V3 v = toV3(car.velocity);
    const bool grounded = p.z <= 0.0 && v.z <= 0.0;
    const bool jump = input.Jump != 0;

    const Facing& facing = facingOf(car.rotation);
    const double fx = facing.cos, fy = facing.sin;
    const double rx = -fy, ry = fx;                      // the car's right
    const double throttle = axisInput(input.Throttle);
    const double steer = axisInput(input.Steer);
    const double strength = grounded ? kCarAccel : kCarAirAccel;
    double ax = (throttle * fx + steer * rx) * strength;
    double ay = (throttle * fy + steer * ry) * strength;
    capLength(ax, ay, strength);
    if (grounded && throttle == 0.0 && steer == 0.0) {
        const double speed = planarLength(v.x, v.y);
        const double slower = std::max(0.0, speed - kCarCoastDecel * dt);
        if (speed > 0.0) {
            v.x *= slower / speed;
            v.y *= slower / speed;
        }
    } else {
        v.x += ax * dt;
        v.y += ay * dt;
    }
    capLength(v.x, v.y, kCarMaxSpeed);

    if (grounded) {
        jumpsUsed_ = 0;
        airSeconds_ = 0.0;
        if (jump) {
            v.z = kJumpSpeed;
            jumpsUsed_ = 1;
        }
    } else {
        airSeconds_ += dt;
        if (jump && jumpsUsed_ == 1 && airSeconds_ <= kSecondJumpWindow) {
            v.z = kJumpSpeed;
            jumpsUsed_ = 2;
        }
    }

    p.x += v.x * dt;
    p.y += v.y * dt;
    if (p.z > 0.0 || v.z > 0.0) {
        p.z += v.z * dt + 0.5 * kGravity * dt * dt;
        v.z += kGravity * dt;
    }
    if (p.z < 0.0) {
        p.z = 0.0;
        if (v.z < 0.0) v.z = 0.0;
    }
    keepInArena(p, v, kCarRadius, 0.0, 0.0, std::fabs(p.x) < kGoalHalfWidth - kCarRadius);
    car.location = toVector(p);
    car.velocity = toVector(v);
}

// ---------------------------------------------------------------- [SECTION] The ball
bool Physics::stepBall(host::Ball& ball, double dt) {
    V3 v = toV3(ball.velocity);
    if (v.x == 0.0 && v.y == 0.0 && v.z == 0.0) return false;  // waiting for its kickoff
    V3 p = toV3(ball.location);
    const double r = ball.radius;

    p.x += v.x * dt;
    p.y += v.y * dt;
    p.z += v.z * dt + 0.5 * kGravity * dt * dt;
    v.z += kGravity * dt;

    if (p.z < r) {
        p.z = r;
        if (v.z < 0.0) {
            const double into = -v.z;
            v.z = kBallRestitution * into;
            if (into > kBallRestSpeed) {
                v.x *= kBallBounceGrip;
                v.y *= kBallBounceGrip;
            }
            if (v.z < kBallRestSpeed) {
                // Settled on the floor: it rolls, slowing down, and comes to rest.
                v.z = 0.0;
                const double speed = planarLength(v.x, v.y);
                const double slower = std::max(0.0, speed - kBallRollDecel * dt);
                if (speed > 0.0) {
                    v.x *= slower / speed;
                    v.y *= slower / speed;
                }
                if (std::fabs(p.y) > kFieldHalfLength) v.y += (p.y < 0.0 ? -kNetPull : kNetPull) * dt;
            }
        }
    }
    if (p.z > kCeiling - r) {
        p.z = kCeiling - r;
        if (v.z > 0.0) v.z = -kBallRestitution * v.z;
    }
    const bool inMouth = std::fabs(p.x) < kGoalHalfWidth && p.z < kGoalHeight;
    keepInArena(p, v, r, kBallRestitution, kNetRestitution, inMouth);

    ball.location = toVector(p);
    ball.velocity = toVector(v);
    return true;
}

// ---------------------------------------------------------------- [SECTION] Touches
bool Physics::resolveContact(host::Ball& ball, const host::Car& car) {
    const Facing& facing = facingOf(car.rotation);
    const double c = facing.cos, s = facing.sin;
    const V3 centre{car.location.X, car.location.Y, car.location.Z + kCarHeight / 2.0};
    const V3 d{ball.location.X - centre.x, ball.location.Y - centre.y, ball.location.Z - centre.z};
    const double r = ball.radius;

    // The ball's centre in the car's frame, and the nearest point of the box.
    const double lx = d.x * c + d.y * s;
    const double ly = -d.x * s + d.y * c;
    const double lz = d.z;
    const double hx = kCarHalfLength, hy = kCarHalfWidth, hz = kCarHeight / 2.0;
    double qx = std::clamp(lx, -hx, hx), qy = std::clamp(ly, -hy, hy), qz = std::clamp(lz, -hz, hz);
    double nx = lx - qx, ny = ly - qy, nz = lz - qz;
    double distance = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(distance < r)) return false;

    if (distance > 1e-9) {
        nx /= distance;
        ny /= distance;
        nz /= distance;
    } else {
        // The centre is inside the box: out through the nearest face.
        const double ox = hx - std::fabs(lx), oy = hy - std::fabs(ly), oz = hz - std::fabs(lz);
        nx = ny = nz = 0.0;
        if (ox <= oy && ox <= oz) {
            nx = lx < 0 ? -1.0 : 1.0;
            qx = nx * hx;
        } else if (oy <= oz) {
            ny = ly < 0 ? -1.0 : 1.0;
            qy = ny * hy;
        } else {
            nz = lz < 0 ? -1.0 : 1.0;
            qz = nz * hz;
        }
    }

    const V3 n{nx * c - ny * s, nx * s + ny * c, nz};
    const V3 q{centre.x + qx * c - qy * s, centre.y + qx * s + qy * c, centre.z + qz};
    ball.location = toVector({q.x + n.x * r, q.y + n.y * r, q.z + n.z * r});

    V3 v = toV3(ball.velocity);
    const double into = (v.x - car.velocity.X) * n.x + (v.y - car.velocity.Y) * n.y + (v.z - car.velocity.Z) * n.z;
    if (into < 0.0) {
        v.x -= (1.0 + kCarRestitution) * into * n.x;
        v.y -= (1.0 + kCarRestitution) * into * n.y;
        v.z -= (1.0 + kCarRestitution) * into * n.z;
    }
    if (!touching_) {
        V3 push{n.x, n.y, n.z * kHitPushLift};
        const double length = std::sqrt(push.x * push.x + push.y * push.y + push.z * push.z);
        if (length > 1e-9) {
            v.x += push.x / length * kHitPush;
            v.y += push.y / length * kHitPush;
            v.z += push.z / length * kHitPush;
        }
    }
    ball.velocity = toVector(v);
    return true;
}

}  // namespace sim
