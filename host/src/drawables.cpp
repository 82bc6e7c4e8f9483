// A frame's drawing: every drawable run onto a cleared canvas, texts cut to the canvas's limit.
#include "host/drawables.h"

namespace host {

void cutForCanvas(std::string& text) {
    if (text.size() <= kMostCanvasTextBytes) return;
    // text[end] is the first byte to be cut off. If it continues a sequence, the cut moves back to
    // that sequence's first byte, dropping the whole character. Three steps are enough, as a UTF-8
    // sequence has at most four bytes.
    std::size_t end = kMostCanvasTextBytes;
    // Back over continuation bytes (10xxxxxx) to where a sequence starts.
    for (int back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back) --end;
    text.resize(end);
}

std::string canvasText(std::string text) {
    cutForCanvas(text);
    return text;
}

void Drawables::add(std::function<void(CanvasWrapper)> drawable) {
    const auto refusal = [] {
        return "host: at most " + std::to_string(kMostDrawables) +
               " drawables at once: this one is not registered, nor any further one until the drawables are removed";
    };
    if (limit_.takes(drawables_.size(), log_, refusal)) drawables_.push_back(std::move(drawable));
}

void Drawables::clear() {
    if (drawing_ > 0) {
        // A drawable may call this while it runs, so the entries are only marked here and draw()
        // erases them later.
        removedBefore_ = drawables_.size();
    } else {
        drawables_.clear();
        removedBefore_ = 0;
    }
}

void Drawables::draw() {
    canvas_.texts.clear();
    canvas_.color = {};
    canvas_.position = {};
    // Drawables added during this draw lie past the end and wait for the next one.
    const std::size_t end = drawables_.size();
    ++drawing_;
    for (std::size_t i = removedBefore_; i < end; ++i) {
        const auto& drawable = drawables_[i];
        if (guard_.journaling(Call::Drawable)) guard_.recordFire(Call::Drawable);
        guard_.run(Call::Drawable, [&] { drawable(CanvasWrapper(addressOf(&canvas_))); });
    }
    // Only the outermost draw erases. With three marked and one added since, the first three go
    // and the new one stays.
    if (--drawing_ == 0 && removedBefore_ > 0) {
        drawables_.erase(drawables_.begin(), drawables_.begin() + static_cast<std::ptrdiff_t>(removedBefore_));
        removedBefore_ = 0;
    }
}

}  // namespace host
