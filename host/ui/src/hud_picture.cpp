// The HUD's texts drawn over the keeper's view with Dear ImGui, into a picture.
#include <algorithm>
#include <cmath>
#include <vector>

#include "host/ui/pictures.h"
#include "offscreen_renderer.h"

namespace host::ui {

namespace {

constexpr float kBaseFontPixels = kCanvasFontPixels;
// Glyphs are rasterised at up to this many times the base size and scaled
// beyond it, which keeps the font atlas small whatever scale a text asks for.
constexpr float kLargestRasterScale = 8.0f;
constexpr float kLargestScale = 100.0f;
// Far beyond any view; also where Dear ImGui's float-to-int rounding is sound.
constexpr float kFarthestPosition = 1.0e6f;
const ImVec4 kSky{0.08f, 0.10f, 0.16f, 1.0f};
constexpr ImU32 kPitch = IM_COL32(22, 66, 38, 255);
constexpr ImU32 kShadow = IM_COL32(0, 0, 0, 160);

ImU32 colourOf(const LinearColor& c) {
    auto channel = [](float v) {
        return static_cast<int>(std::lround(std::isfinite(v) ? std::clamp(v, 0.0f, 255.0f) : 0.0f));
    };
    return IM_COL32(channel(c.R), channel(c.G), channel(c.B), channel(c.A));
}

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

void drawScene(ImDrawList& list, const std::vector<ViewShape>& scene) {
    for (const ViewShape& shape : scene) {
        const ImU32 colour = colourOf(shape.color);
        std::vector<ImVec2> points;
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

}  // namespace

Image renderHud(const Canvas& canvas, HudView view, const std::vector<ViewShape>& scene) {
    ImGuiContext* context = ImGui::CreateContext();
    Image image;
    {
        ContextScope scope(context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(static_cast<float>(view.width), static_cast<float>(view.height));
        io.DeltaTime = 1.0f / 60.0f;

        // Rasterise the font at the largest size used, so the big lines stay sharp.
        float largest = 1.0f;
        for (const auto& text : canvas.texts) largest = std::max(largest, scaleOf(text.yScale));
        ImFontConfig config;
        config.SizePixels = kBaseFontPixels * std::min(std::round(largest), kLargestRasterScale);
        ImFont* font = io.Fonts->AddFontDefault(&config);

        OffscreenRenderer renderer(context, view.width, view.height);
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        if (scene.empty()) {
            list.AddRectFilled(ImVec2(0.0f, io.DisplaySize.y * 0.55f), io.DisplaySize, kPitch);
        } else {
            drawScene(list, scene);
        }
        for (const auto& text : canvas.texts) {
            if (!drawable(text.position)) continue;  // not a number, or nowhere near the view
            const float xScale = scaleOf(text.xScale);
            const float yScale = scaleOf(text.yScale);
            const ImVec2 at(text.position.X, text.position.Y);
            if (text.dropShadow) {
                drawText(list, font, ImVec2(at.x + xScale, at.y + yScale), xScale, yScale, kShadow, text.text);
            }
            drawText(list, font, at, xScale, yScale, colourOf(text.color), text.text);
        }
        ImGui::Render();
        image = renderer.render(ImGui::GetDrawData(), kSky);
    }
    ImGui::DestroyContext(context);
    return image;
}

void writeHudPng(const Canvas& canvas, const std::string& path, HudView view) {
    writePng(renderHud(canvas, view), path);
}

}  // namespace host::ui
