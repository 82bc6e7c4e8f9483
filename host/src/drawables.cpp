#include "host/drawables.h"

namespace host {

std::string canvasText(std::string text) {
    if (text.size() <= kMostCanvasTextBytes) return text;
    std::size_t end = kMostCanvasTextBytes;
    // Back over continuation bytes (10xxxxxx) to where a sequence starts.
    for (int back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back) --end;
    text.resize(end);
    return text;
}

void Drawables::draw() {
    canvas_.texts.clear();
    canvas_.color = {};
    canvas_.position = {};
    // Copies: a drawable may unregister the drawables while it runs. A draw
    // from inside a drawable gets copies of its own.
    std::vector<std::function<void(CanvasWrapper)>> nested;
    auto& drawables = inDraw_ ? nested : drawing_;
    drawables.assign(drawables_.begin(), drawables_.end());
    const bool outer = !inDraw_;
    inDraw_ = true;
    for (const auto& drawable : drawables) {
        if (guard_.journaling(Call::Drawable)) guard_.recordFire(Call::Drawable);
        guard_.run(Call::Drawable, [&] { drawable(CanvasWrapper(addressOf(&canvas_))); });
    }
    if (outer) {
        inDraw_ = false;
        drawing_.clear();
    }
}

}  // namespace host
