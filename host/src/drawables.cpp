#include "host/drawables.h"

namespace host {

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
