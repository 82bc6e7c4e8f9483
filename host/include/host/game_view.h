#pragma once

// What the host's game view shows under the HUD, already projected into its
// pixels: flat shapes drawn in order, the first one furthest back. Whoever
// knows the arena (the simulator) makes them; the pictures only draw them.

#include <vector>

#include "trovekmod/value_types.h"

namespace host {

// The game view's size; the canvas's positions are its pixels.
inline constexpr int kGameViewWidth = 1280;
inline constexpr int kGameViewHeight = 720;
// A canvas text's scales multiply this font size, in pixels.
inline constexpr float kCanvasFontPixels = 13.0f;

struct ViewShape {
    enum class Kind { Polygon, Line, Disc };
    Kind kind = Kind::Polygon;
    std::vector<Vector2F> points;  // a polygon's corners, a line's two ends, a disc's centre
    float size = 1.0f;             // a line's width, a disc's radius, in pixels
    LinearColor color{};           // 0 to 255 a channel, as the canvas takes it
};

}  // namespace host
