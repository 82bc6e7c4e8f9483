#pragma once

// Where and when the keeper bot means to meet a shot: of the points of the
// ball's flight, one every 1/120 s over the next four seconds, the one it can
// reach (driving, then jumping so that its face is level with the ball) with
// the most time to spare; of points with equal time to spare, the latest.
//
// The bot plans again on every frame of a chase, so this is its hottest code.
// Where the flight leaves its reach (past the line, down at the floor) and
// where it comes near enough are found by bisection, which the shape of a
// flight allows (a straight line along the field, a parabola in height).
// The points between are weighed latest first: the time to spare at a point
// is never more than the point's own time ahead less the jump it needs, so
// once the best found is more than that, for the point and for every earlier
// one, the rest cannot beat it and are left out, or never measured. The plan
// is the one weighing every point in order gives, to the bit
// (tests/sim/keeper_plan_test.cpp holds it against that loop).

#include "sim/bot_view.h"
#include "sim/field.h"
#include "sim/physics.h"

namespace sim {

inline constexpr double kGuardY = kGoalLineY - 80.0;  // the keeper's spot, just inside the goal

// Height the car's roof rises by after one jump, and the time to its top.
inline constexpr double kJumpRise = double{kJumpSpeed} * kJumpSpeed / (-2.0 * kGravity);
inline constexpr double kJumpTop = double{kJumpSpeed} / -kGravity;

// How this bot moves, and how far it misjudges the shot it faces.
struct KeeperReach {
    double accel = 0.0;     // uu/s²
    double topSpeed = 0.0;  // uu/s
    double errorX = 0.0;    // where it thinks the ball will be, across and up
    double errorZ = 0.0;
};

struct MeetingPlan {
    double groundX = 0.0, groundY = 0.0;  // where the car's centre should be
    double contactAt = 0.0;               // seconds, when the ball gets there
    double firstJumpAt = -1.0;            // seconds; < 0: no jump
    double secondJumpAt = -1.0;
};

MeetingPlan planMeeting(const BotView& view, const KeeperReach& reach);

// Seconds a jump from rest takes to lift the roof by `height`: one jump, or
// a second at the top of the first; infinite when two are not enough.
double riseSeconds(double height);
// Seconds to cover `distance` from rest and stop there.
double driveSeconds(double distance, double accel, double topSpeed);

// The points of the flight that are weighed, in seconds from now, each the
// sum of the steps before it (the same doubles on every call).
inline constexpr double kPlanStep = 1.0 / 120.0;
inline constexpr double kPlanHorizon = 4.0;
// How far up the field it goes to meet a ball, and the latest point, in
// front of the goal line, it plans to meet it at.
inline constexpr double kFarthestOut = 1500.0;
inline constexpr double kLineMargin = 30.0;

}  // namespace sim
