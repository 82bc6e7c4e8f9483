// The keeper's view, the plugin's HUD and the window's notices, drawn through Dear ImGui's SDL_Renderer backend.
#include "play/src/hud_layer.h"

#include <backends/imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/ui/hud_drawing.h"
#include "host/ui/settings_screen.h"

namespace play {

namespace {

constexpr float kNoticePixels = 26.0f;
constexpr ImU32 kNoticeBox = IM_COL32(0, 0, 0, 190);
constexpr ImU32 kNoticeText = IM_COL32(255, 255, 255, 255);

// The keeper's view is solid colour throughout (its draw list samples only
// the font atlas's white pixel, and the view's list has no anti-aliased
// fringes), so its triangles are filled here as rows of pixels, one
// SDL_RenderFillRects per run of one colour: SDL's software renderer fills
// rectangles at memory speed, where its triangle path works out every pixel
// (and blends a translucent one through a scratch surface of its bounding
// box), which over the whole view was several times a frame's budget. A
// pixel is filled when its centre is inside (left and top edges in), as a
// rasteriser does, so triangles that share an edge neither gap nor overlap.
class SolidRenderer {
public:
    explicit SolidRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

    void render(const ImDrawList& list) {
        const ImDrawVert* vertices = list.VtxBuffer.Data;
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback != nullptr) continue;
            const ImDrawIdx* indices = list.IdxBuffer.Data + command.IdxOffset;
            for (unsigned int i = 0; i + 2 < command.ElemCount; i += 3) {
                const ImDrawVert& a = vertices[command.VtxOffset + indices[i]];
                const ImDrawVert& b = vertices[command.VtxOffset + indices[i + 1]];
                const ImDrawVert& c = vertices[command.VtxOffset + indices[i + 2]];
                if (a.col != colour_) flush();
                colour_ = a.col;
                if (b.col == a.col && c.col == a.col) {
                    addTriangle(a.pos, b.pos, c.pos);
                } else {
                    flush();
                    shaded(a, b, c);
                }
            }
        }
        flush();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }

private:
    static SDL_Color sdlColour(ImU32 col) {
        return SDL_Color{static_cast<Uint8>(col >> IM_COL32_R_SHIFT), static_cast<Uint8>(col >> IM_COL32_G_SHIFT),
                         static_cast<Uint8>(col >> IM_COL32_B_SHIFT), static_cast<Uint8>(col >> IM_COL32_A_SHIFT)};
    }

    void addTriangle(ImVec2 p0, ImVec2 p1, ImVec2 p2) {
        if (p1.y < p0.y) std::swap(p0, p1);
        if (p2.y < p0.y) std::swap(p0, p2);
        if (p2.y < p1.y) std::swap(p1, p2);
        const int top = std::max(0, static_cast<int>(std::ceil(p0.y - 0.5f)));
        const int bottom = std::min(host::kGameViewHeight, static_cast<int>(std::ceil(p2.y - 0.5f)));
        auto along = [](ImVec2 from, ImVec2 to, float y) {
            return to.y == from.y ? from.x : from.x + (to.x - from.x) * (y - from.y) / (to.y - from.y);
        };
        for (int row = top; row < bottom; ++row) {
            const float y = static_cast<float>(row) + 0.5f;
            float x0 = along(p0, p2, y);
            float x1 = y < p1.y ? along(p0, p1, y) : along(p1, p2, y);
            if (x1 < x0) std::swap(x0, x1);
            const int left = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
            const int right = std::min(host::kGameViewWidth, static_cast<int>(std::ceil(x1 - 0.5f)));
            if (right > left) rows_.push_back(SDL_Rect{left, row, right - left, 1});
        }
    }

    // A triangle whose corners differ in colour, left to SDL.
    void shaded(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c) {
        SDL_Vertex corners[3];
        const ImDrawVert* from[3] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) {
            corners[k] = SDL_Vertex{SDL_FPoint{from[k]->pos.x, from[k]->pos.y}, sdlColour(from[k]->col), SDL_FPoint{}};
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, corners, 3, nullptr, 0);
    }

    void flush() {
        if (rows_.empty()) return;
        const SDL_Color colour = sdlColour(colour_);
        SDL_SetRenderDrawBlendMode(renderer_, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRects(renderer_, rows_.data(), static_cast<int>(rows_.size()));
        rows_.clear();
    }

    SDL_Renderer* renderer_;
    std::vector<SDL_Rect> rows_;
    ImU32 colour_ = 0;
};

// The draw data less its first list.
ImDrawData withoutFirstList(const ImDrawData& data) {
    ImDrawData rest = data;
    rest.CmdLists = data.CmdLists + 1;
    rest.CmdListsCount = data.CmdListsCount - 1;
    rest.TotalVtxCount -= data.CmdLists[0]->VtxBuffer.Size;
    rest.TotalIdxCount -= data.CmdLists[0]->IdxBuffer.Size;
    return rest;
}

}  // namespace

HudLayer::HudLayer(SDL_Renderer* renderer) : renderer_(renderer), context_(ImGui::CreateContext()) {
    host::ui::ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(host::kGameViewWidth), static_cast<float>(host::kGameViewHeight));
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplSDLRenderer_Init(renderer_);
    fitFont(host::kCanvasFontPixels);
}

HudLayer::~HudLayer() {
    {
        host::ui::ContextScope scope(context_);
        ImGui_ImplSDLRenderer_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

// The HUD's font is rasterised at the size its largest text asks for, as the
// HUD picture's is; a plugin keeps its scales, so this is done about once.
void HudLayer::fitFont(float pixels) {
    if (pixels == fontPixels_) return;
    fontPixels_ = pixels;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFontConfig config;
    config.SizePixels = pixels;
    hudFont_ = io.Fonts->AddFontDefault(&config);
    ImFontConfig notice;
    notice.SizePixels = kNoticePixels;
    noticeFont_ = io.Fonts->AddFontDefault(&notice);
    io.Fonts->Build();
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    ImGui_ImplSDLRenderer_CreateFontsTexture();
}

void HudLayer::draw(const std::vector<host::ViewShape>& scene, const host::Canvas& canvas,
                    const std::vector<std::string>& notices) {
    host::ui::ContextScope scope(context_);
    fitFont(host::ui::hudFontPixels(canvas));
    ImGuiIO& io = ImGui::GetIO();
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    ImDrawList& view = *ImGui::GetBackgroundDrawList();
    // No anti-aliased edges in the view: each would be a blended sliver, and
    // SDL's software renderer blends a triangle through a scratch surface of
    // its whole bounding box, so the fringes of a few big polygons cost
    // more than everything else drawn (the edges are a pixel sharper than
    // the HUD picture's; nothing else differs).
    view.Flags &= ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedLinesUseTex |
                    ImDrawListFlags_AntiAliasedFill);
    host::ui::drawScene(view, scene, io.DisplaySize);
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    host::ui::drawCanvasTexts(list, hudFont_, canvas);

    float y = io.DisplaySize.y * 0.42f;
    for (const std::string& notice : notices) {
        const ImVec2 size = noticeFont_->CalcTextSizeA(kNoticePixels, io.DisplaySize.x - 40.0f, io.DisplaySize.x - 40.0f,
                                                       notice.c_str());
        const ImVec2 at((io.DisplaySize.x - size.x) / 2.0f, y);
        list.AddRectFilled(ImVec2(at.x - 12.0f, at.y - 8.0f), ImVec2(at.x + size.x + 12.0f, at.y + size.y + 8.0f),
                           kNoticeBox, 6.0f);
        list.AddText(noticeFont_, kNoticePixels, at, kNoticeText, notice.c_str(), nullptr, io.DisplaySize.x - 40.0f);
        y += size.y + 24.0f;
    }
    ImGui::Render();

    const ImVec4 sky = host::ui::kSkyColour;
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(sky.x * 255.0f), static_cast<Uint8>(sky.y * 255.0f),
                           static_cast<Uint8>(sky.z * 255.0f), 255);
    SDL_RenderClear(renderer_);
    ImDrawData& data = *ImGui::GetDrawData();
    if (data.CmdListsCount > 0 && data.CmdLists[0] == &view) {
        SolidRenderer(renderer_).render(view);
        ImDrawData rest = withoutFirstList(data);
        ImGui_ImplSDLRenderer_RenderDrawData(&rest);
    } else {
        ImGui_ImplSDLRenderer_RenderDrawData(&data);
    }
}

}  // namespace play
