#include "sim/replay_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sim {

namespace {

// Far beyond the arena; whatever a plugin puts in the world stays a number.
constexpr double kFarthest = 1.0e7;

std::int32_t whole(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int32_t>(std::lround(std::clamp(static_cast<double>(v), -kFarthest, kFarthest)));
}

// Bit for bit, so a text whose numbers are NaN still matches itself.
bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same(const host::CanvasText& a, const host::CanvasText& b) {
    return a.text == b.text && same(a.position.X, b.position.X) && same(a.position.Y, b.position.Y) &&
           same(a.color.R, b.color.R) && same(a.color.G, b.color.G) && same(a.color.B, b.color.B) &&
           same(a.color.A, b.color.A) && same(a.xScale, b.xScale) && same(a.yScale, b.yScale) &&
           a.dropShadow == b.dropShadow && a.wrapText == b.wrapText;
}

void append(std::string& key, const void* bytes, std::size_t size) {
    key.append(static_cast<const char*>(bytes), size);
}

// Every field of every text, bit for bit, lengths first so no two drawings share a key.
std::string keyOf(const std::vector<host::CanvasText>& texts) {
    std::string key;
    for (const auto& t : texts) {
        const std::size_t length = t.text.size();
        append(key, &length, sizeof length);
        key += t.text;
        const float numbers[] = {t.position.X, t.position.Y, t.color.R, t.color.G, t.color.B, t.color.A, t.xScale, t.yScale};
        append(key, numbers, sizeof numbers);
        key += static_cast<char>((t.dropShadow ? 1 : 0) | (t.wrapText ? 2 : 0));
    }
    return key;
}

bool same(const std::vector<host::CanvasText>& a, const std::vector<host::CanvasText>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) { return same(x, y); });
}

}  // namespace

void ReplayRecorder::frame(const host::World& world, const host::Canvas& canvas) {
    const Vector b = world.ballPresent ? world.ball.location : Vector{};
    ball_.insert(ball_.end(), {whole(b.X), whole(b.Y), whole(b.Z)});
    ballPresent_.push_back(world.ballPresent);
    if (world.ballPresent && std::isfinite(world.ball.radius) && world.ball.radius > 0.0f) ballRadius_ = world.ball.radius;

    const bool carThere = world.carCount > 0;
    const host::Car car = carThere ? world.cars[0] : host::Car{};
    car_.insert(car_.end(), {whole(car.location.X), whole(car.location.Y), whole(car.location.Z), car.rotation.Pitch,
                             car.rotation.Yaw, car.rotation.Roll});
    carPresent_.push_back(carThere);

    drawingOfFrame_.push_back(drawingIndex(canvas.texts));
}

std::int32_t ReplayRecorder::drawingIndex(const std::vector<host::CanvasText>& texts) {
    // The HUD changes a few times a shot: the last frame's drawing first.
    if (!drawingOfFrame_.empty() && same(drawings_[static_cast<std::size_t>(drawingOfFrame_.back())], texts)) {
        return drawingOfFrame_.back();
    }
    const auto [found, added] = indexOfDrawing_.try_emplace(keyOf(texts), static_cast<std::int32_t>(drawings_.size()));
    if (added) drawings_.push_back(texts);
    return found->second;
}

}  // namespace sim
