#pragma once

// shot-map.svg: the goal mouth as the keeper sees it from the goal, facing
// the field (+X on the left), with the six zones, each shot's aim point
// marked saved or goal, and a legend; of a session of several drills, its
// last drill that counted a shot (summary.json has every drill).

#include <string>

#include "sim/simulation.h"

namespace sim {

std::string shotMapSvg(const RunResult& result);

}  // namespace sim
