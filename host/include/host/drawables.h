#pragma once

// The plugin's drawables and the canvas they draw on. A draw clears the
// canvas and calls every drawable with it, in registration order.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/objects.h"
#include "host/plugin_guard.h"

namespace host {

// What one frame's canvas keeps. A HUD draws a few short texts; past these a
// text is cut and further texts are left off the canvas (the journal still
// has every call), so nothing a plugin draws makes a frame's drawing, or
// what is taken from it (pictures, the replay, the summary), unbounded.
inline constexpr std::size_t kMostCanvasTexts = 1000;
inline constexpr std::size_t kMostCanvasTextBytes = 16'384;

// `text` cut to kMostCanvasTextBytes, at the start of a UTF-8 sequence.
std::string canvasText(std::string text);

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
