// The keeper's view and the canvas's texts built into a Dear ImGui draw list, for every renderer of the HUD.
#include "host/ui/hud_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace host::ui {

namespace {

constexpr float kBaseFontPixels = kCanvasFontPixels;
// Glyphs are rasterised at up to this many times the base size and scaled
// beyond it, which keeps the font atlas small whatever scale a text asks for.
constexpr float kLargestRasterScale = 8.0f;
constexpr float kLargestScale = 100.0f;
// Far beyond any view; also where Dear ImGui's float-to-int rounding is sound.
constexpr float kFarthestPosition = 1.0e6f;
constexpr std::array<int, 4> kShadow{0, 0, 0, 160};

std::array<int, 4> channelsOf(const LinearColor& c) {
    auto channel = [](float v) {
        return static_cast<int>(std::lround(std::isfinite(v) ? std::clamp(v, 0.0f, 255.0f) : 0.0f));
    };
    return {channel(c.R), channel(c.G), channel(c.B), channel(c.A)};
}

ImU32 packed(const std::array<int, 4>& c) { return IM_COL32(c[0], c[1], c[2], c[3]); }

ImU32 colourOf(const LinearColor& c) { return packed(channelsOf(c)); }

float scaleOf(float s) { return std::isfinite(s) && s > 0.0f ? std::min(s, kLargestScale) : 1.0f; }

bool drawable(const Vector2F& position) {
    return std::fabs(position.X) <= kFarthestPosition && std::fabs(position.Y) <= kFarthestPosition;
}

// Text at `scale` (x and y apart), with its top-left corner at `position`.
void drawText(ImDrawList& list, ImFont* font, ImVec2 position, float xScale, float yScale, ImU32 colour,
              const std::string& text) {
    const int first = list.VtxBuffer.Size;
    list.AddText(font, kBaseFontPixels * yScale, position, colour, text.data(), text.data() + text.size());
    const float stretch = xScale / yScale;
    for (int i = first; i < list.VtxBuffer.Size; ++i) {
        list.VtxBuffer[i].pos.x = position.x + (list.VtxBuffer[i].pos.x - position.x) * stretch;
    }
}

}  // namespace

float hudFontPixels(const Canvas& canvas) {
    float largest = 1.0f;
    for (const auto& text : canvas.texts) largest = std::max(largest, scaleOf(text.yScale));
    return kBaseFontPixels * std::min(std::round(largest), kLargestRasterScale);
}

void drawScene(ImDrawList& list, const std::vector<ViewShape>& scene, ImVec2 display) {
    if (scene.empty()) {
        list.AddRectFilled(ImVec2(0.0f, display.y * 0.55f), display, colourOf(kViewPitch));
        return;
    }
    std::vector<ImVec2> points;
    for (const ViewShape& shape : scene) {
        const ImU32 colour = colourOf(shape.color);
        points.clear();
        for (const auto& p : shape.points) {
            if (drawable(p)) points.emplace_back(p.X, p.Y);
        }
        if (points.size() != shape.points.size()) continue;  // a corner not a number, or nowhere near the view
        switch (shape.kind) {
            case ViewShape::Kind::Polygon:
                if (points.size() >= 3) list.AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), colour);
                break;
            case ViewShape::Kind::Line:
                if (points.size() == 2) list.AddLine(points[0], points[1], colour, shape.size);
                break;
            case ViewShape::Kind::Disc:
                if (points.size() == 1 && shape.size > 0.0f && shape.size < kFarthestPosition) {
                    list.AddCircleFilled(points[0], shape.size, colour, 48);
                }
                break;
        }
    }
}

namespace detail {

std::optional<TextPlacement> placeText(const CanvasText& text) {
    if (!drawable(text.position)) return std::nullopt;
    TextPlacement p{};
    p.at = ImVec2(text.position.X, text.position.Y);
    p.xScale = scaleOf(text.xScale);
    p.yScale = scaleOf(text.yScale);
    p.colour = channelsOf(text.color);
    p.shadowed = text.dropShadow;
    p.shadowAt = ImVec2(p.at.x + p.xScale, p.at.y + p.yScale);
    p.shadowColour = kShadow;
    return p;
}

}  // namespace detail

void drawCanvasTexts(ImDrawList& list, ImFont* font, const Canvas& canvas) {
    for (const auto& text : canvas.texts) {
        const std::optional<detail::TextPlacement> p = detail::placeText(text);
        if (!p) continue;
        if (p->shadowed) drawText(list, font, p->shadowAt, p->xScale, p->yScale, packed(p->shadowColour), text.text);
        drawText(list, font, p->at, p->xScale, p->yScale, packed(p->colour), text.text);
    }
}

}  // namespace host::ui
