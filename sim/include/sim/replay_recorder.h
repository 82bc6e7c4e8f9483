#pragma once

// What the replay page plays back, taken frame by frame while the run goes
// (never simulated again): the world's ball and the player's car, and the
// HUD the plugin drew on the canvas. Positions are kept in whole units and
// each distinct HUD drawing once, so a 50-shot drill stays small.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/objects.h"
#include "host/world.h"

namespace sim {

class ReplayRecorder {
public:
    // After each frame, with what it left in the world and on the canvas.
    void frame(const host::World& world, const host::Canvas& canvas);

    std::int64_t frames() const { return static_cast<std::int64_t>(drawingOfFrame_.size()); }
    // Per frame: X, Y, Z rounded to whole units (0 where there was none).
    const std::vector<std::int32_t>& ball() const { return ball_; }
    const std::vector<bool>& ballPresent() const { return ballPresent_; }
    // Per frame: X, Y, Z in whole units, then pitch, yaw, roll as the world has them.
    const std::vector<std::int32_t>& car() const { return car_; }
    const std::vector<bool>& carPresent() const { return carPresent_; }
    float ballRadius() const { return ballRadius_; }
    // Each distinct drawing once; drawingOfFrame() indexes into it.
    const std::vector<std::vector<host::CanvasText>>& drawings() const { return drawings_; }
    const std::vector<std::int32_t>& drawingOfFrame() const { return drawingOfFrame_; }

private:
    std::int32_t drawingIndex(const std::vector<host::CanvasText>& texts);

    std::vector<std::int32_t> ball_;
    std::vector<bool> ballPresent_;
    std::vector<std::int32_t> car_;
    std::vector<bool> carPresent_;
    float ballRadius_ = host::kDefaultBallRadius;
    std::vector<std::vector<host::CanvasText>> drawings_;
    std::vector<std::int32_t> drawingOfFrame_;
    std::unordered_map<std::string, std::int32_t> indexOfDrawing_;  // by every field of the drawing, bit for bit
};

}  // namespace sim
