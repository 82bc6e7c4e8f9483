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

// The view's own colours, 0 to 255 a channel: the sky behind whatever it
// shows, and the pitch it lays across its lower part when it has no shapes.
// They live here, below both, because the host's renderers clear to them
// and the simulator's scene (sim/keeper_scene.h) paints its arena with them,
// which the replay page then takes from the scene.
inline constexpr LinearColor kViewSky{20.0f, 26.0f, 41.0f, 255.0f};
inline constexpr LinearColor kViewPitch{22.0f, 66.0f, 38.0f, 255.0f};

struct ViewShape {
    enum class Kind { Polygon, Line, Disc };
    Kind kind = Kind::Polygon;
    std::vector<Vector2F> points;  // a polygon's corners, a line's two ends, a disc's centre
    float size = 1.0f;             // a line's width, a disc's radius, in pixels
    LinearColor color{};           // 0 to 255 a channel, as the canvas takes it
};

}  // namespace host
