#pragma once

// What the host shows under and over the game, as a Dear ImGui draw list:
// the keeper's view (flat shapes in the game view's pixels) and the texts a
// plugin drew on the canvas, with their shadows, scales and colours. The
// headless HUD picture and the play window both build their frames here, so
// the two draw the HUD alike; each renders the list its own way.

#include <array>
#include <optional>
#include <vector>

#include <imgui.h>

#include "host/game_view.h"
#include "host/objects.h"

namespace host::ui {

// The game view's sky (host::kViewSky) as a clear colour, 0 to 1 a channel:
// a renderer clears to it before the list is drawn.
inline const ImVec4 kSkyColour{kViewSky.R / 255.0f, kViewSky.G / 255.0f, kViewSky.B / 255.0f, 1.0f};

// The font size (pixels) to rasterise the canvas's texts at: the largest
// scale they use, rounded, within the atlas's bounds, times the base size.
float hudFontPixels(const Canvas& canvas);

// The shapes in order, the first furthest back; with none, a plain pitch
// (host::kViewPitch) across the lower part of `display`. A shape with a
// corner that is not a number, or nowhere near the view, is left out.
void drawScene(ImDrawList& list, const std::vector<ViewShape>& scene, ImVec2 display);

// The canvas's texts of its last frame in `font` (rasterised for
// hudFontPixels), each with its drop shadow when asked.
void drawCanvasTexts(ImDrawList& list, ImFont* font, const Canvas& canvas);

namespace detail {

// How drawCanvasTexts draws one text, before any glyph: the replay page
// draws the texts a run recorded by the same rules, and
// tests/host/hud_text_cases.json holds both to them.
struct TextPlacement {
    ImVec2 at;                  // the text's top-left corner, in the view's pixels
    float xScale;               // times the base font: 1 for a scale that is not above 0, at most 100
    float yScale;
    std::array<int, 4> colour;  // 0 to 255 a channel; a channel that is not a number is 0
    bool shadowed;
    ImVec2 shadowAt;            // one scale step right and down of `at`
    std::array<int, 4> shadowColour;
};

// Nothing for a text that is not drawn: a position that is not a number,
// or nowhere near the view.
std::optional<TextPlacement> placeText(const CanvasText& text);

}  // namespace detail

}  // namespace host::ui
