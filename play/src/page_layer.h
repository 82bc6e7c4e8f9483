#pragma once

// The plugin's settings page in the play window: the host's own settings
// screen (host/ui/settings_screen.h) in the play layout, made by the session
// when the person first shows the page after a load, and rendered on SDL's
// software renderer (draw_list_renderer.h) with the font texture of Dear
// ImGui's SDL_Renderer backend, set up in the screen's context before its
// first frame. While neither the page nor what lies under it changes, its
// pixels are copied from the frame before rather than drawn. Its frames
// take only the pointer the session hands them (recorded in the trace),
// never the window's clock or events, so a played run's page plays again
// the same without a window.

#include <SDL.h>

#include <memory>
#include <vector>

#include "host/ui/settings_screen.h"
#include "sim/page_screen.h"

namespace play {

class PageLayer final : public sim::PageScreen {
public:
    // `shown` points at the window's slot for the screen to draw; the layer
    // fills it while it lives (and empties it when it goes). `targetFormat`:
    // the pixel format of what the renderer draws into; unknown, that of
    // the renderer's window, and with neither the page is drawn each frame.
    PageLayer(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page, SDL_Renderer* renderer,
              PageLayer** shown, Uint32 targetFormat = SDL_PIXELFORMAT_UNKNOWN);
    ~PageLayer() override;
    PageLayer(const PageLayer&) = delete;
    PageLayer& operator=(const PageLayer&) = delete;

    void frame(const sim::PageActions& page) override;
    // Renders the last frame's page, if it ran one.
    void render();

    // Whether the page's pixels may be copied from the frame before (as by
    // default); off, it is drawn each frame.
    void keepPixels(bool keep) { keepPixels_ = keep; }
    // Whether the last render copied them.
    bool pixelsKept() const { return pixelsKept_; }

private:
    bool renderKept(const ImDrawData& data);
    bool readPixels(const SDL_Rect& area, std::vector<unsigned char>& pixels);
    bool keepDrawnPixels(const SDL_Rect& area);
    void forget();

    host::ui::SettingsScreen screen_;
    SDL_Renderer* renderer_;
    PageLayer** shown_;
    Uint32 targetFormat_;
    bool framed_ = false;
    bool keepPixels_ = true;
    bool pixelsKept_ = false;
    // The page last drawn: where it drew (its area), what it drew (every
    // list's vertices, indices and commands), the pixels it drew over, and,
    // once the same was drawn over the same twice running, what it made of
    // them.
    SDL_Rect area_{};
    std::vector<unsigned char> drawn_;
    std::vector<unsigned char> under_;
    SDL_Texture* picture_ = nullptr;
    bool pictureFits_ = false;
    // This frame's, to set against them.
    std::vector<unsigned char> drawing_;
    std::vector<unsigned char> underNow_;
};

// Makes PageLayers for the session, each registering itself in `shown`.
sim::PageScreenMaker pageLayers(SDL_Renderer* renderer, PageLayer** shown,
                                Uint32 targetFormat = SDL_PIXELFORMAT_UNKNOWN);

}  // namespace play
