#pragma once

// Comparing a length in the plane with a limit without hypot, where the
// comparison alone is asked.

namespace sim {

// hypot is slow (tens of instructions, for its care against overflow), and
// most lengths the simulator compares are far from the limit. The sum of
// squares is within some 1e-16 of the exact square, and hypot within an ulp
// of the exact length: a sum of squares past limit² × (1 ± 1e-12) decides the
// comparison as hypot would. Anything closer, and NaN, answers false: ask hypot.
inline bool surelyShorter(double x, double y, double limit) { return x * x + y * y < limit * limit * (1.0 - 1e-12); }
inline bool surelyLonger(double x, double y, double limit) { return x * x + y * y > limit * limit * (1.0 + 1e-12); }

}  // namespace sim
