#pragma once

// The plugin's settings page in the play window: the host's own settings
// screen (host/ui/settings_screen.h) in the play layout, made by the session
// when the person first shows the page after a load, and rendered on SDL's
// software renderer (draw_list_renderer.h) with the font texture of Dear
// ImGui's SDL_Renderer backend, set up in the screen's context before its
// first frame. Its frames take only the pointer the session hands them
// (recorded in the trace), never the window's clock or events, so a played
// run's page plays again the same without a window.

#include <SDL.h>

#include <memory>

#include "host/ui/settings_screen.h"
#include "sim/page_screen.h"

namespace play {

class PageLayer final : public sim::PageScreen {
public:
    // `shown` points at the window's slot for the screen to draw; the layer
    // fills it while it lives (and empties it when it goes).
    PageLayer(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page, SDL_Renderer* renderer,
              PageLayer** shown);
    ~PageLayer() override;
    PageLayer(const PageLayer&) = delete;
    PageLayer& operator=(const PageLayer&) = delete;

    void frame(const sim::PageActions& page) override;
    // Renders the last frame's page, if it ran one.
    void render();

private:
    host::ui::SettingsScreen screen_;
    SDL_Renderer* renderer_;
    PageLayer** shown_;
    bool framed_ = false;
};

// Makes PageLayers for the session, each registering itself in `shown`.
sim::PageScreenMaker pageLayers(SDL_Renderer* renderer, PageLayer** shown);

}  // namespace play
