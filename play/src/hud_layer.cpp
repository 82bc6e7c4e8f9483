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
    texts_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
}

HudLayer::~HudLayer() {
    if (stillPicture_ != nullptr) SDL_DestroyTexture(stillPicture_);
    if (textPicture_ != nullptr) SDL_DestroyTexture(textPicture_);
    {
        host::ui::ContextScope scope(context_);
        texts_.reset();
        ImGui_ImplSDLRenderer_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

// The HUD's font is rasterised at the size its largest text asks for, as the
// HUD picture's is; a plugin keeps its scales, so this is done about once.
void HudLayer::fitFont(float pixels) {
    if (pixels == fontPixels_) return;
    fontPixels_ = pixels;
    ++fontBuilds_;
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

bool sameColour(const LinearColor& a, const LinearColor& b) {
    return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
}

bool sameText(const host::CanvasText& a, const host::CanvasText& b) {
    return a.text == b.text && a.position.X == b.position.X && a.position.Y == b.position.Y &&
           sameColour(a.color, b.color) && a.xScale == b.xScale && a.yScale == b.yScale &&
           a.dropShadow == b.dropShadow && a.wrapText == b.wrapText;
}

bool sameTexts(const std::vector<host::CanvasText>& a, const std::vector<host::CanvasText>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameText);
}

bool sameShape(const host::ViewShape& a, const host::ViewShape& b) {
    if (a.kind != b.kind || a.size != b.size || a.points.size() != b.points.size()) return false;
    if (!sameColour(a.color, b.color)) return false;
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
    ++stillDrawings_;
    return stillCount_;
}

// The HUD's texts change about once a shot, and drawing them was a third
// of a frame's drawing (some twenty-five glyphs blended at five times their
// size, each with its shadow), so while they stand still they are drawn
// once over a copy of the still picture, and that is copied. The copy has
// the pixels drawing them would give only where nothing drawn between the
// two (the car, the ball) meets a text: where something does, the texts are
// drawn over it that frame. A frame whose texts changed draws them; they
// are kept from the next frame that shows them unchanged.
SDL_Texture* HudLayer::withTexts(const std::vector<host::CanvasText>& texts, bool textsSteady,
                                 const ImDrawList& moving) {
    // In a window drawn at another size the picture would be stretched, and
    // the texts are drawn at the window's size instead.
    if (keeping_ != Keeping::ViewAndTexts || !textsSteady || texts.empty() ||
        !drawsOneToOne(renderer_, host::kGameViewWidth, host::kGameViewHeight)) {
        return nullptr;
    }
    const bool pictureFits = textPictureDrawn_ && textPictureStill_ == stillDrawings_ &&
                             textPictureFont_ == fontBuilds_ && sameTexts(textPictureTexts_, texts);
    if (!pictureFits) {
        if (textPicture_ == nullptr) {
            textPicture_ = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_TARGET, host::kGameViewWidth,
                                             host::kGameViewHeight);
            if (textPicture_ == nullptr) return nullptr;
            SDL_SetTextureBlendMode(textPicture_, SDL_BLENDMODE_NONE);
        }
        SDL_SetRenderTarget(renderer_, textPicture_);
        SDL_RenderCopy(renderer_, stillPicture_, nullptr, nullptr);
        DrawListRenderer(renderer_, ImGui::GetIO().Fonts->TexUvWhitePixel, host::kGameViewWidth, host::kGameViewHeight)
            .render(*texts_);
        SDL_SetRenderTarget(renderer_, nullptr);
        textPictureDrawn_ = true;
        textPictureStill_ = stillDrawings_;
        textPictureFont_ = fontBuilds_;
        textPictureTexts_ = texts;
        textPictureBoxes_.clear();
        addTriangleBoxes(*texts_, textPictureBoxes_);
    }
    movingBoxes_.clear();
    addTriangleBoxes(moving, movingBoxes_);
    return boxesMeet(movingBoxes_, textPictureBoxes_) ? nullptr : textPicture_;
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
    const bool textsSteady = sameTexts(canvas.texts, previousTexts_);
    if (!textsSteady) previousTexts_ = canvas.texts;

    ImGui::NewFrame();
    ImDrawList& view = viewList();
    if (still == 0 || !moving.empty()) host::ui::drawScene(view, moving, io.DisplaySize);
    // Set up as Dear ImGui sets up its own lists each frame.
    texts_->_ResetForNewFrame();
    texts_->PushTextureID(io.Fonts->TexID);
    texts_->PushClipRectFullScreen();
    host::ui::drawCanvasTexts(*texts_, hudFont_, canvas);
    ImDrawList& list = *ImGui::GetForegroundDrawList();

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

    SDL_Texture* const picture = still > 0 ? withTexts(canvas.texts, textsSteady, view) : nullptr;
    textsKept_ = picture != nullptr;
    if (picture != nullptr) {
        SDL_RenderCopy(renderer_, picture, nullptr, nullptr);
    } else if (still > 0) {
        SDL_RenderCopy(renderer_, stillPicture_, nullptr, nullptr);
    } else {
        clearToSky();
    }
    // The view, the texts, then the rest (the notices) in Dear ImGui's order.
    DrawListRenderer renderer(renderer_, io.Fonts->TexUvWhitePixel, host::kGameViewWidth, host::kGameViewHeight);
    bool textsDrawn = textsKept_;
    const ImDrawData& data = *ImGui::GetDrawData();
    for (int i = 0; i < data.CmdListsCount; ++i) {
        if (!textsDrawn && data.CmdLists[i] != &view) {
            renderer.render(*texts_);
            textsDrawn = true;
        }
        renderer.render(*data.CmdLists[i]);
    }
    if (!textsDrawn) renderer.render(*texts_);
}

}  // namespace play
