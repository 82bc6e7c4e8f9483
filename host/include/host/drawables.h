#pragma once

// The plugin's drawables and the canvas they draw on. A draw clears the
// canvas and calls every drawable with it, in registration order.

#include <cstddef>
#include <functional>
#include <vector>

#include "host/objects.h"
#include "host/plugin_guard.h"

namespace host {

class Drawables {
public:
    Drawables(PluginGuard& guard, Canvas& canvas) : guard_(guard), canvas_(canvas) {}
    Drawables(const Drawables&) = delete;
    Drawables& operator=(const Drawables&) = delete;

    void add(std::function<void(CanvasWrapper)> drawable) { drawables_.push_back(std::move(drawable)); }
    void clear() { drawables_.clear(); }
    int count() const { return static_cast<int>(drawables_.size()); }
    const std::function<void(CanvasWrapper)>* at(std::size_t index) const {
        return index < drawables_.size() ? &drawables_[index] : nullptr;
    }
    void draw();

private:
    PluginGuard& guard_;
    Canvas& canvas_;
    std::vector<std::function<void(CanvasWrapper)>> drawables_;
    // The drawables of the frame being drawn, kept between frames so that a
    // frame copies them without allocating.
    std::vector<std::function<void(CanvasWrapper)>> drawing_;
    bool inDraw_ = false;
};

}  // namespace host
