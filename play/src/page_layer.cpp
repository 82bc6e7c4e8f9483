// The host's settings screen drawn into the play window, on SDL's software renderer.
#include "play/src/page_layer.h"

#include <backends/imgui_impl_sdlrenderer.h>

#include "play/src/draw_list_renderer.h"

namespace play {

PageLayer::PageLayer(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page, SDL_Renderer* renderer,
                     PageLayer** shown)
    : screen_(host, page, host::ui::playScreenLayout()), renderer_(renderer), shown_(shown) {
    host::ui::ContextScope scope(screen_.context());
    ImGui_ImplSDLRenderer_Init(renderer_);
    // The font texture now, since the screen's frames never call the
    // backend's NewFrame (which would make it).
    ImGui_ImplSDLRenderer_CreateDeviceObjects();
    if (shown_ != nullptr) *shown_ = this;
}

PageLayer::~PageLayer() {
    if (shown_ != nullptr && *shown_ == this) *shown_ = nullptr;
    host::ui::ContextScope scope(screen_.context());
    ImGui_ImplSDLRenderer_Shutdown();
}

void PageLayer::frame(const sim::PageActions& page) {
    screen_.frame(host::ui::Pointer{ImVec2(page.pointer.X, page.pointer.Y), page.down});
    framed_ = true;
}

void PageLayer::render() {
    if (!framed_) return;
    host::ui::ContextScope scope(screen_.context());
    const ImVec2 display = screen_.layout().display;
    DrawListRenderer(renderer_, ImGui::GetIO().Fonts->TexUvWhitePixel, static_cast<int>(display.x),
                     static_cast<int>(display.y))
        .render(*screen_.drawData());
}

sim::PageScreenMaker pageLayers(SDL_Renderer* renderer, PageLayer** shown) {
    return [renderer, shown](host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page) {
        return std::unique_ptr<sim::PageScreen>(std::make_unique<PageLayer>(host, page, renderer, shown));
    };
}

}  // namespace play
