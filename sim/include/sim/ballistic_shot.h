#pragma once

// The simulator's GenerateShot: the velocity that carries a ball from a start
// point through an aim point under the arena's gravity.
//
// Speed is the mean speed along the straight line from the start to the aim
// point: the ball gets there |target - start| / speed seconds after the
// launch. The horizontal part of the velocity is the straight line's; the
// vertical part gets back what gravity takes on the way, vz = dz / t - g t / 2.
//
// A slow shot flies a high lob, and past some flight time the arc no longer
// fits the arena. So every shot has a longest flight, the least of:
// - its top stays kArcClearance under the ceiling (less the ball's radius);
// - when the aim point lies in a goal mouth and the start in front of that
//   goal, the point of the ball that reaches the goal-line plane first does
//   so at least kArcClearance under the crossbar, so the ball drops into the
//   mouth instead of against the wall above it.
// A shot asked for more slowly than its longest flight allows (a speed of 0
// included) flies that longest flight: the slowest arc the arena takes.

#include <limits>

#include "host/world.h"
#include "trovekmod/value_types.h"

namespace sim {

inline constexpr double kArcClearance = 10.0;  // uu, under the ceiling and the crossbar

struct ShotSolution {
    Vector velocity{};     // zero: no shot
    double seconds = 0.0;  // flight time to the aim point; 0: no shot
    // The longest flight the arena allows between these two points (infinite
    // when nothing bounds it), and whether the asked speed was below it.
    double longestSeconds = std::numeric_limits<double>::infinity();
    bool slowest = false;
};

// No shot (the zero vector) when a coordinate or the speed is not finite, the
// start is the aim point, the speed is not positive and nothing bounds the
// flight, or the launch would be a billion uu/s or more. A radius that is not
// a finite non-negative number counts as 0.
ShotSolution solveShot(Vector start, Vector target, float speed, float ballRadius = host::kDefaultBallRadius);

Vector ballisticShot(Vector start, Vector target, float speed, float ballRadius = host::kDefaultBallRadius);

}  // namespace sim
