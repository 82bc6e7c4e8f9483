#pragma once

#include "trovekmod/value_types.h"

namespace sim {

// The velocity that carries a ball from `start` through `target` under the
// arena's gravity, flying the straight-line distance between them in
// distance / speed seconds: the horizontal part is the straight-line one,
// and the vertical part gets what gravity takes away on the way,
// vz = dz / t - g t / 2. A speed that is not a positive finite number, or a
// start that equals the target, or a launch of a billion uu/s or more (a
// crawl over the field), gives the zero vector: the ball stays put.
Vector ballisticShot(Vector start, Vector target, float speed);

// Seconds the shot above takes to reach its target (0 when it does not fly).
double ballisticFlightSeconds(Vector start, Vector target, float speed);

}  // namespace sim
