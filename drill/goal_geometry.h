#pragma once

// Where the player's goal is, in the drill's own words: the one place the
// drill's coordinates of the goal line, the goal mouth and the car's home are
// written down. The simulator has its own field (sim/field.h): it stands in
// for the game, which does not read the plugin's numbers.

namespace drill {

// The goal line the drill defends, and the ball's side of it: a ball whose
// front (Y + radius) is below this line is in.
inline constexpr float kGoalLineY = -5120.0f;
// The goal mouth: X from -kMouthHalfWidth to +kMouthHalfWidth, height from 0
// to kMouthHeight.
inline constexpr float kMouthHalfWidth = 892.755f;
inline constexpr float kMouthHeight = 642.775f;
// The car's home in the goal, the first spawn point and the point shot
// speeds are measured from.
inline constexpr float kGoalHomeY = -5560.0f;

}  // namespace drill
