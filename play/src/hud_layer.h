#pragma once

// The game under the host's overlays: the keeper's view and the HUD the
// plugin drew, built by the host's HUD drawing (host/ui/hud_drawing.h) as the
// HUD picture builds them, in a Dear ImGui context of its own, and rendered
// with Dear ImGui's SDL_Renderer backend. Notices of the window (paused, no
// plugin loaded, how the drill ended) go over it, in the middle.

#include <SDL.h>

#include <string>
#include <vector>

#include <imgui.h>

#include "host/game_view.h"
#include "host/objects.h"

namespace play {

class HudLayer {
public:
    explicit HudLayer(SDL_Renderer* renderer);
    ~HudLayer();
    HudLayer(const HudLayer&) = delete;
    HudLayer& operator=(const HudLayer&) = delete;

    // Clears to the sky and draws the view, the HUD, then the notices.
    void draw(const std::vector<host::ViewShape>& scene, const host::Canvas& canvas,
              const std::vector<std::string>& notices);

private:
    void fitFont(float pixels);

    SDL_Renderer* renderer_;
    ImGuiContext* context_;
    float fontPixels_ = 0.0f;
    ImFont* hudFont_ = nullptr;
    ImFont* noticeFont_ = nullptr;
};

}  // namespace play
