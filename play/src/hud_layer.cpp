// The keeper's view, the plugin's HUD and the window's notices, drawn on SDL's software renderer.
#include "play/src/hud_layer.h"

#include <backends/imgui_impl_sdlrenderer.h>

#include <algorithm>

#include "host/ui/hud_drawing.h"
#include "host/ui/settings_screen.h"
#include "play/src/draw_list_renderer.h"

namespace play {

namespace {

constexpr float kNoticePixels = 26.0f;
constexpr ImU32 kNoticeBox = IM_COL32(0, 0, 0, 190);
constexpr ImU32 kNoticeText = IM_COL32(255, 255, 255, 255);

}  // namespace

HudLayer::HudLayer(SDL_Renderer* renderer, Uint32 targetFormat, Keeping keeping)
    : renderer_(renderer), targetFormat_(targetFormat), keeping_(keeping), context_(ImGui::CreateContext()) {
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
    if (stillPicture_ != nullptr) SDL_DestroyTexture(stillPicture_);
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

namespace {

bool sameShape(const host::ViewShape& a, const host::ViewShape& b) {
    if (a.kind != b.kind || a.size != b.size || a.points.size() != b.points.size()) return false;
    if (a.color.R != b.color.R || a.color.G != b.color.G || a.color.B != b.color.B || a.color.A != b.color.A) {
        return false;
    }
    return std::equal(a.points.begin(), a.points.end(), b.points.begin(),
                      [](const Vector2F& p, const Vector2F& q) { return p.X == q.X && p.Y == q.Y; });
}

// Fewer shapes than this in common are not worth a picture of their own.
constexpr std::size_t kLeastCached = 4;

}  // namespace

// The keeper's camera stands still, so the view's first shapes (the arena)
// are the same frame after frame, and only the car and the ball after them
// move: the still part is drawn once into a picture of its own, which each
// frame copies, and is drawn again only when it changes.
std::size_t HudLayer::stillPart(const std::vector<host::ViewShape>& scene) {
    const bool cacheFits = stillCount_ > 0 && stillCount_ <= scene.size() &&
                           std::equal(still_.begin(), still_.begin() + static_cast<std::ptrdiff_t>(stillCount_),
                                      scene.begin(), sameShape);
    std::size_t common = 0;
    while (common < previous_.size() && common < scene.size() && sameShape(previous_[common], scene[common])) ++common;
    previous_ = scene;
    if (cacheFits) return stillCount_;
    stillCount_ = 0;
    if (keeping_ == Keeping::Nothing || common < kLeastCached) return 0;
    if (stillPicture_ == nullptr) {
        // In the target's own pixel format, so each frame's copy is a copy
        // of memory, not a conversion of every pixel.
        stillPicture_ = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_TARGET, host::kGameViewWidth,
                                          host::kGameViewHeight);
        if (stillPicture_ == nullptr) return 0;
        SDL_SetTextureBlendMode(stillPicture_, SDL_BLENDMODE_NONE);
    }
    still_.assign(scene.begin(), scene.begin() + static_cast<std::ptrdiff_t>(common));

    ImGui::NewFrame();
    ImDrawList& view = viewList();
    host::ui::drawScene(view, still_, ImGui::GetIO().DisplaySize);
    ImGui::Render();
    SDL_SetRenderTarget(renderer_, stillPicture_);
    clearToSky();
    DrawListRenderer(renderer_, ImGui::GetIO().Fonts->TexUvWhitePixel, host::kGameViewWidth, host::kGameViewHeight)
        .render(view);
    SDL_SetRenderTarget(renderer_, nullptr);
    stillCount_ = common;
    return stillCount_;
}

// The background list, for the view: with no anti-aliased edges, since each
// would be a blended sliver, and SDL's software renderer blends a triangle
// through a scratch surface of its whole bounding box, so the fringes of a
// few big polygons cost more than everything else drawn (the view's edges
// are a pixel sharper than the HUD picture's; nothing else differs).
ImDrawList& HudLayer::viewList() {
    ImDrawList& view = *ImGui::GetBackgroundDrawList();
    view.Flags &= ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedLinesUseTex |
                    ImDrawListFlags_AntiAliasedFill);
    return view;
}

void HudLayer::clearToSky() {
    const LinearColor& sky = host::kViewSky;
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(sky.R), static_cast<Uint8>(sky.G), static_cast<Uint8>(sky.B),
                           static_cast<Uint8>(sky.A));
    SDL_RenderClear(renderer_);
}

void HudLayer::draw(const std::vector<host::ViewShape>& scene, const host::Canvas& canvas,
                    const std::vector<std::string>& notices) {
    host::ui::ContextScope scope(context_);
    fitFont(host::ui::hudFontPixels(canvas));
    ImGuiIO& io = ImGui::GetIO();
    ImGui_ImplSDLRenderer_NewFrame();
    const std::size_t still = stillPart(scene);
    const std::vector<host::ViewShape> moving(scene.begin() + static_cast<std::ptrdiff_t>(still), scene.end());

    ImGui::NewFrame();
    ImDrawList& view = viewList();
    if (still == 0 || !moving.empty()) host::ui::drawScene(view, moving, io.DisplaySize);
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

    if (still > 0) {
        SDL_RenderCopy(renderer_, stillPicture_, nullptr, nullptr);
    } else {
        clearToSky();
    }
    DrawListRenderer(renderer_, io.Fonts->TexUvWhitePixel, host::kGameViewWidth, host::kGameViewHeight)
        .render(*ImGui::GetDrawData());
}

}  // namespace play
