#pragma once

// What the replay page plays back, taken frame by frame while the run goes
// (never simulated again): the world's ball and the player's car, and the
// HUD the plugin drew on the canvas. Positions are kept in whole units and
// each distinct HUD drawing once, so a 50-shot drill stays small.
//
// The recording has a size limit, counted as the most the page's data can
// take for what is kept (bytes()), of which the drawings may take half. A
// new drawing that would pass either is not kept, nor is any new one after
// it: their frames show the last drawing kept (or one kept before, when the
// HUD goes back to it), and the ball and the car play on. A frame that would
// pass the limit ends the recording: nothing more is kept. Either way what
// is refused is dropped at once, so the memory the recorder holds stays in
// proportion to its limit.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/objects.h"
#include "host/world.h"
#include "sim/output_limits.h"

namespace sim {

class ReplayRecorder {
public:
    explicit ReplayRecorder(std::uint64_t limitBytes = kDefaultReplayLimitBytes) : limit_(limitBytes) {}

    // After each frame, with what it left in the world and on the canvas.
    void frame(const host::World& world, const host::Canvas& canvas);
    // Keeps the first `frames` frames only (a run taken back to an earlier
    // moment), as if the later ones had never been taken.
    void keepFrames(std::int64_t frames);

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

    // The most the page's data takes for what is kept (frames, drawings).
    std::uint64_t bytes() const { return bytes_; }
    std::uint64_t limitBytes() const { return limit_; }
    // The first frame whose new drawing was not kept; none while every one was.
    const std::optional<std::int64_t>& hudHeldFrom() const { return hudHeldFrom_; }
    // Whether the recording ended at frames() because a frame no longer fitted.
    bool framesCut() const { return framesCut_; }
    bool limitReached() const { return hudHeldFrom_.has_value() || framesCut_; }

private:
    void take(const std::int32_t* ball, bool ballThere, const std::int32_t* carValues, bool carThere,
              const std::vector<host::CanvasText>& texts);
    void reserveFrames();
    // The drawing's index, or -1 when it is new and `room` bytes cannot take it.
    std::int32_t drawingIndex(const std::vector<host::CanvasText>& texts, std::uint64_t room);

    std::uint64_t limit_;
    std::uint64_t bytes_ = 0;
    std::uint64_t drawingBytes_ = 0;  // of bytes_
    std::optional<std::int64_t> hudHeldFrom_;
    bool framesCut_ = false;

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
