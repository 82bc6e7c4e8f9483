// The host's settings screen drawn into the play window, on SDL's software renderer.
#include "play/src/page_layer.h"

#include <backends/imgui_impl_sdlrenderer.h>

#include <algorithm>

#include "play/src/draw_list_renderer.h"

namespace play {

namespace {

Uint32 formatOf(SDL_Renderer* renderer, Uint32 given) {
    if (given != SDL_PIXELFORMAT_UNKNOWN) return given;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    return window != nullptr ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
}

template <typename T>
void put(std::vector<unsigned char>& out, const T* values, std::size_t count) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    out.insert(out.end(), bytes, bytes + sizeof(T) * count);
}

// Every value the page's pixels are drawn from, in one run of bytes: the
// lists' vertices and indices and each command's clip, texture and range.
void describe(const ImDrawData& data, std::vector<unsigned char>& out) {
    out.clear();
    put(out, &data.CmdListsCount, 1);
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        const int sizes[3] = {list.CmdBuffer.Size, list.VtxBuffer.Size, list.IdxBuffer.Size};
        put(out, sizes, 3);
        for (const ImDrawCmd& command : list.CmdBuffer) {
            put(out, &command.ClipRect, 1);
            put(out, &command.TextureId, 1);
            const unsigned int range[3] = {command.VtxOffset, command.IdxOffset, command.ElemCount};
            put(out, range, 3);
            const bool called = command.UserCallback != nullptr;
            put(out, &called, 1);
        }
        put(out, list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size));
        put(out, list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size));
    }
}

}  // namespace

PageLayer::PageLayer(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page, SDL_Renderer* renderer,
                     PageLayer** shown, Uint32 targetFormat)
    : screen_(host, page, host::ui::playScreenLayout()),
      renderer_(renderer),
      shown_(shown),
      targetFormat_(formatOf(renderer, targetFormat)) {
    host::ui::ContextScope scope(screen_.context());
    ImGui_ImplSDLRenderer_Init(renderer_);
    // The font texture now, since the screen's frames never call the
    // backend's NewFrame (which would make it).
    ImGui_ImplSDLRenderer_CreateDeviceObjects();
    if (shown_ != nullptr) *shown_ = this;
}

PageLayer::~PageLayer() {
    if (shown_ != nullptr && *shown_ == this) *shown_ = nullptr;
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    host::ui::ContextScope scope(screen_.context());
    ImGui_ImplSDLRenderer_Shutdown();
}

void PageLayer::frame(const sim::PageActions& page) {
    screen_.frame(host::ui::Pointer{ImVec2(page.pointer.X, page.pointer.Y), page.down});
    framed_ = true;
}

void PageLayer::render() {
    pixelsKept_ = false;
    if (!framed_) return;
    host::ui::ContextScope scope(screen_.context());
    const ImDrawData& data = *screen_.drawData();
    if (keepPixels_) {
        if (renderKept(data)) return;
        forget();
    }
    const ImVec2 display = screen_.layout().display;
    DrawListRenderer(renderer_, ImGui::GetIO().Fonts->TexUvWhitePixel, static_cast<int>(display.x),
                     static_cast<int>(display.y))
        .render(data);
}

// The page is a few thousand triangles, much of it blended (its window's
// background, its glyphs): drawn, it cost about as much as the rest of the
// frame together. The same triangles over the same pixels make the same
// pixels, so while both stand still the page's area is copied from the
// frame before. Both are read from what is there, not assumed: the pixels
// under the page are read back before it is drawn, which the car or the
// ball crossing under it, a changed HUD or anything else drawn before it
// changes. False when the page is to be drawn as it is, without keeping.
bool PageLayer::renderKept(const ImDrawData& data) {
    const ImVec2 display = screen_.layout().display;
    const int width = static_cast<int>(display.x);
    const int height = static_cast<int>(display.y);
    if (targetFormat_ == SDL_PIXELFORMAT_UNKNOWN || !drawsOneToOne(renderer_, width, height)) return false;
    std::vector<PixelBox> boxes;
    for (int i = 0; i < data.CmdListsCount; ++i) addTriangleBoxes(*data.CmdLists[i], boxes);
    const PixelBox all = boundsOf(boxes);
    SDL_Rect area{std::max(all.left, 0), std::max(all.top, 0), 0, 0};
    area.w = std::min(all.right, width) - area.x;
    area.h = std::min(all.bottom, height) - area.y;
    if (area.w <= 0 || area.h <= 0) return false;

    describe(data, drawing_);
    if (!readPixels(area, underNow_)) return false;
    const bool steady = SDL_RectEquals(&area, &area_) == SDL_TRUE && drawing_ == drawn_ && underNow_ == under_;
    if (steady && pictureFits_) {
        SDL_RenderCopy(renderer_, picture_, &area, &area);
        pixelsKept_ = true;
        return true;
    }
    DrawListRenderer(renderer_, ImGui::GetIO().Fonts->TexUvWhitePixel, width, height).render(data);
    if (steady) {
        // Drawn the same over the same twice running: worth keeping.
        pictureFits_ = keepDrawnPixels(area);
    } else {
        pictureFits_ = false;
        area_ = area;
        drawn_.swap(drawing_);
        under_.swap(underNow_);
    }
    return true;
}

bool PageLayer::readPixels(const SDL_Rect& area, std::vector<unsigned char>& pixels) {
    const int pitch = area.w * SDL_BYTESPERPIXEL(targetFormat_);
    pixels.resize(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(area.h));
    return SDL_RenderReadPixels(renderer_, &area, targetFormat_, pixels.data(), pitch) == 0;
}

bool PageLayer::keepDrawnPixels(const SDL_Rect& area) {
    if (picture_ == nullptr) {
        const ImVec2 display = screen_.layout().display;
        picture_ = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_STREAMING, static_cast<int>(display.x),
                                     static_cast<int>(display.y));
        if (picture_ == nullptr) return false;
        SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, &area, &pixels, &pitch) != 0) return false;
    const bool read = SDL_RenderReadPixels(renderer_, &area, targetFormat_, pixels, pitch) == 0;
    SDL_UnlockTexture(picture_);
    return read;
}

void PageLayer::forget() {
    pictureFits_ = false;
    area_ = SDL_Rect{};
    drawn_.clear();
    under_.clear();
}

sim::PageScreenMaker pageLayers(SDL_Renderer* renderer, PageLayer** shown, Uint32 targetFormat) {
    return [renderer, shown, targetFormat](host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page) {
        return std::unique_ptr<sim::PageScreen>(std::make_unique<PageLayer>(host, page, renderer, shown, targetFormat));
    };
}

}  // namespace play
