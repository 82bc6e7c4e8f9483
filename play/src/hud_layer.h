#pragma once

// The game under the host's overlays: the keeper's view and the HUD the
// plugin drew, built by the host's HUD drawing (host/ui/hud_drawing.h) as the
// HUD picture builds them, in a Dear ImGui context of its own, and rendered
// on SDL's software renderer (draw_list_renderer.h; the view's still part
// drawn once and copied), the font atlas Dear ImGui's SDL_Renderer backend
// made. Notices of the window (paused, no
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
    // What may be kept in a picture from one frame to the next.
    enum class Keeping {
        Nothing,  // every shape drawn each frame
        View,     // the view's still part
    };

    // `targetFormat`: the pixel format of what the renderer draws into (the
    // window's surface).
    HudLayer(SDL_Renderer* renderer, Uint32 targetFormat, Keeping keeping = Keeping::View);
    ~HudLayer();
    HudLayer(const HudLayer&) = delete;
    HudLayer& operator=(const HudLayer&) = delete;

    // Clears to the sky and draws the view, the HUD, then the notices.
    void draw(const std::vector<host::ViewShape>& scene, const host::Canvas& canvas,
              const std::vector<std::string>& notices);

private:
    void fitFont(float pixels);
    // How many of the scene's first shapes the still picture holds (drawn
    // again when they changed), 0 for none.
    std::size_t stillPart(const std::vector<host::ViewShape>& scene);
    ImDrawList& viewList();
    void clearToSky();

    SDL_Renderer* renderer_;
    Uint32 targetFormat_;
    Keeping keeping_;
    ImGuiContext* context_;
    float fontPixels_ = 0.0f;
    ImFont* hudFont_ = nullptr;
    ImFont* noticeFont_ = nullptr;
    SDL_Texture* stillPicture_ = nullptr;
    std::vector<host::ViewShape> still_;     // what the still picture holds
    std::size_t stillCount_ = 0;             // 0: it holds nothing of the present view
    std::vector<host::ViewShape> previous_;  // the view drawn last
};

}  // namespace play
