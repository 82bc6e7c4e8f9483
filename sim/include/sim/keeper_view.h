#pragma once

// The world as the keeper sees it (view_camera.h), as flat shapes for the
// host's pictures: the scene of keeper_scene.h (the pitch and the area the
// car is held in, the goal line, the goal frame with its six zones faintly,
// the look of the car and the ball), with the car as a box of its size
// turned as the world turns it and the ball at its real radius. The replay
// page draws the same scene; a shared fixture holds both to these shapes.

#include <array>
#include <vector>

#include "host/game_view.h"
#include "host/world.h"

namespace sim {

std::vector<host::ViewShape> keeperView(const host::World& world, float width = host::kGameViewWidth,
                                        float height = host::kGameViewHeight);

// The car's box: its eight corners in the world, from the car's location
// (the middle of its floor) and rotation (the game's pitch, yaw and roll,
// 65536 to the turn). An index's bit 0 set is the front, bit 1 the car's
// right-hand side, bit 2 the roof.
std::array<Vector, 8> carCorners(const host::Car& car);

}  // namespace sim
