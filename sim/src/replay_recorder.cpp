// Each frame's positions and HUD drawing taken for the replay, each drawing kept once, the recording's size bounded.
#include "sim/replay_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/utf8_text.h"

namespace sim {

namespace {

// Far beyond the arena; whatever a plugin puts in the world stays a number.
constexpr double kFarthest = 1.0e7;

// Rounded half away from zero, as std::lround does, without its call on
// every value of every frame: a float within the clamp plus a half is exact
// in a double (or, below 2^-29, rounds to a half, which truncates the same),
// and the conversion truncates. The two agree on every one of the 2^32 floats.
std::int32_t whole(float v) {
    if (!std::isfinite(v)) return 0;
    const double clamped = std::clamp(static_cast<double>(v), -kFarthest, kFarthest);
    return static_cast<std::int32_t>(clamped + (clamped < 0.0 ? -0.5 : 0.5));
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

// -------- what the page's data takes (sim/src/replay_page.cpp writes it), at most

// "[first,end]," and "[frame,drawing],": two numbers of up to 11 digits.
constexpr std::uint64_t kPairBytes = 26;
// A text's keys and punctuation (75) and its eight numbers (up to 15 each).
constexpr std::uint64_t kTextRecordBytes = 200;
// A drawing's brackets and the comma after it.
constexpr std::uint64_t kDrawingBytes = 3;

// A whole number and the comma after it.
std::uint64_t numberBytes(std::int64_t v) {
    std::uint64_t bytes = v < 0 ? 3 : 2;
    for (std::uint64_t rest = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v); rest >= 10;
         rest /= 10) {
        ++bytes;
    }
    return bytes;
}

// JSON escapes a quote or a backslash in two characters and a control in
// six; the page writes <, > and & as six (\u003c); a byte that is not UTF-8
// becomes \xHH, five once its backslash is escaped; U+2028 and U+2029 take six.
std::uint64_t textBytes(const std::string& text) {
    std::uint64_t bytes = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        const std::size_t length = host::utf8SequenceAt(text, at);
        if (length == 0) {
            bytes += 5;
            ++at;
        } else if (length > 1) {
            bytes += length == 3 && (host::utf8CodePoint(text, at, 3) & ~char32_t{1}) == 0x2028 ? 6 : length;
            at += length;
        } else {
            bytes += c < 0x20 || c == '<' || c == '>' || c == '&' ? 6 : c == '"' || c == '\\' ? 2 : 1;
            ++at;
        }
    }
    return bytes;
}

std::uint64_t drawingBytes(const std::vector<host::CanvasText>& texts) {
    std::uint64_t bytes = kDrawingBytes;
    for (const auto& t : texts) bytes += kTextRecordBytes + textBytes(t.text);
    return bytes;
}

// A frame's positions, as the differences from the frame before.
std::uint64_t frameBytes(const std::int32_t* values, const std::int32_t* before, std::size_t count) {
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        bytes += numberBytes(static_cast<std::int64_t>(values[i]) - (before != nullptr ? before[i] : 0));
    }
    return bytes;
}

}  // namespace

void ReplayRecorder::frame(const host::World& world, const host::Canvas& canvas) {
    if (framesCut_) return;
    const Vector b = world.ballPresent ? world.ball.location : Vector{};
    const std::int32_t ball[] = {whole(b.X), whole(b.Y), whole(b.Z)};
    const bool carThere = world.carCount > 0;
    const host::Car car = carThere ? world.cars[0] : host::Car{};
    const std::int32_t carValues[] = {whole(car.location.X), whole(car.location.Y), whole(car.location.Z),
                                      car.rotation.Pitch,    car.rotation.Yaw,      car.rotation.Roll};
    if (world.ballPresent && std::isfinite(world.ball.radius) && world.ball.radius > 0.0f) ballRadius_ = world.ball.radius;
    take(ball, world.ballPresent, carValues, carThere, canvas.texts);
}

// The frames kept are taken again, in order, by a recorder of the same
// limit: what it keeps, and what it holds, is what it would have kept had
// the run never gone past them.
void ReplayRecorder::keepFrames(std::int64_t frames) {
    if (frames >= this->frames()) return;
    ReplayRecorder kept(limit_);
    kept.ballRadius_ = ballRadius_;
    for (std::int64_t f = 0; f < std::max<std::int64_t>(frames, 0); ++f) {
        const auto i = static_cast<std::size_t>(f);
        kept.take(&ball_[3 * i], ballPresent_[i], &car_[6 * i], carPresent_[i],
                  drawings_[static_cast<std::size_t>(drawingOfFrame_[i])]);
    }
    *this = std::move(kept);
}

inline void ReplayRecorder::take(const std::int32_t* ball, bool ballThere, const std::int32_t* carValues, bool carThere,
                          const std::vector<host::CanvasText>& texts) {
    const bool first = drawingOfFrame_.empty();
    if (first) reserveFrames();
    std::uint64_t cost = frameBytes(ball, first ? nullptr : &ball_[ball_.size() - 3], 3) +
                         frameBytes(carValues, first ? nullptr : &car_[car_.size() - 6], 6);
    if (!ballThere && (first || ballPresent_.back())) cost += kPairBytes;
    if (!carThere && (first || carPresent_.back())) cost += kPairBytes;
    // Room for the frame, a change of drawing and an empty one, or the recording ends here.
    if (bytes_ + cost + kPairBytes + kDrawingBytes > limit_) {
        framesCut_ = true;
        return;
    }
    // The drawings may take half the limit, so that the frames after the
    // last one kept still have room.
    const std::uint64_t room =
        std::min(limit_ - bytes_ - cost - kPairBytes, limit_ / 2 - std::min(limit_ / 2, drawingBytes_));
    std::int32_t drawing = drawingIndex(texts, room);
    if (drawing < 0) {
        if (!hudHeldFrom_) hudHeldFrom_ = frames();
        // The last drawing kept; before any, an empty one (which always fits).
        drawing = first ? drawingIndex({}, kDrawingBytes) : drawingOfFrame_.back();
    }
    if (first || drawing != drawingOfFrame_.back()) cost += kPairBytes;
    bytes_ += cost;

    for (int i = 0; i < 3; ++i) ball_.push_back(ball[i]);
    ballPresent_.push_back(ballThere);
    for (int i = 0; i < 6; ++i) car_.push_back(carValues[i]);
    carPresent_.push_back(carThere);
    drawingOfFrame_.push_back(drawing);
}

// Room for nine minutes at 120 Hz from the start (a default drill is about
// four): what is reserved and never reached is never touched, so it costs
// nothing, where growing by doubling wrote every value twice over and
// touched twice the pages.
void ReplayRecorder::reserveFrames() {
    constexpr std::size_t kFrames = 65'536;
    ball_.reserve(3 * kFrames);
    car_.reserve(6 * kFrames);
    ballPresent_.reserve(kFrames);
    carPresent_.reserve(kFrames);
    drawingOfFrame_.reserve(kFrames);
}

std::int32_t ReplayRecorder::drawingIndex(const std::vector<host::CanvasText>& texts, std::uint64_t room) {
    // The HUD changes a few times a shot: the last frame's drawing first.
    if (!drawingOfFrame_.empty() && same(drawings_[static_cast<std::size_t>(drawingOfFrame_.back())], texts)) {
        return drawingOfFrame_.back();
    }
    std::string key = keyOf(texts);
    if (const auto found = indexOfDrawing_.find(key); found != indexOfDrawing_.end()) return found->second;
    // Once one is refused, so is every later new one, however small: from
    // there the page shows no drawing the run did not have before.
    if (hudHeldFrom_) return -1;
    const std::uint64_t bytes = drawingBytes(texts);
    if (bytes > room) return -1;
    bytes_ += bytes;
    drawingBytes_ += bytes;
    const auto index = static_cast<std::int32_t>(drawings_.size());
    indexOfDrawing_.emplace(std::move(key), index);
    drawings_.push_back(texts);
    return index;
}

}  // namespace sim
