#pragma once

// The plugin's drawables and the canvas they draw on. A draw clears the
// canvas and calls every drawable with it, in registration order.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/console_log.h"
#include "host/objects.h"
#include "host/plugin_guard.h"
#include "host/table_limit.h"

namespace host {

// What one frame's canvas keeps. A HUD draws a few short texts; past these a
// text is cut and further texts are left off the canvas (the journal still
// has every call), so nothing a plugin draws makes a frame's drawing, or
// what is taken from it (pictures, the replay, the summary), unbounded.
inline constexpr std::size_t kMostCanvasTexts = 1000;
inline constexpr std::size_t kMostCanvasTextBytes = 16'384;

// `text` cut to kMostCanvasTextBytes, at the start of a UTF-8 sequence.
std::string canvasText(std::string text);
void cutForCanvas(std::string& text);  // the same, in place

class Drawables {
public:
    Drawables(PluginGuard& guard, Canvas& canvas, ConsoleLog& log) : guard_(guard), canvas_(canvas), log_(log) {}
    Drawables(const Drawables&) = delete;
    Drawables& operator=(const Drawables&) = delete;

    // Refused, with a console line, when kMostDrawables are kept (those
    // cleared while drawing included, until the drawing is over).
    void add(std::function<void(CanvasWrapper)> drawable);
    void clear();
    int count() const { return static_cast<int>(drawables_.size() - removedBefore_); }
    const std::function<void(CanvasWrapper)>* at(std::size_t index) const {
        return index < static_cast<std::size_t>(count()) ? &drawables_[removedBefore_ + index] : nullptr;
    }
    // Runs the drawables there are as it starts, each where it is kept: one
    // added meanwhile waits for the next frame, and clearing them all takes
    // effect for the next frame too.
    void draw();

private:
    PluginGuard& guard_;
    Canvas& canvas_;
    ConsoleLog& log_;
    TableLimit limit_{kMostDrawables};
    // A deque: adding at its end moves no drawable, so each runs in place
    // while the one running may add more.
    std::deque<std::function<void(CanvasWrapper)>> drawables_;
    // Drawables cleared while drawing are the first this many, removed once
    // the drawing is over.
    std::size_t removedBefore_ = 0;
    int drawing_ = 0;  // draws under way: a drawable may draw again
};

}  // namespace host
