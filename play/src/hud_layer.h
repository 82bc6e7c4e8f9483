#pragma once

// The game under the host's overlays: the keeper's view and the HUD the
// plugin drew, built by the host's HUD drawing (host/ui/hud_drawing.h) as the
// HUD picture builds them, in a Dear ImGui context of its own, and rendered
// on SDL's software renderer (draw_list_renderer.h), the font atlas Dear
// ImGui's SDL_Renderer backend made. What stands still from frame to frame
// (the view's arena, and the HUD's texts while nothing moving crosses them)
// is drawn once into a picture and copied. Notices of the window (paused, no
// plugin loaded, how the drill ended) go over it, in the middle.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "host/game_view.h"
#include "host/objects.h"
#include "play/src/draw_list_renderer.h"

namespace play {

class HudLayer {
public:
    // What may be kept in a picture from one frame to the next.
    enum class Keeping {
        Nothing,       // every shape and text drawn each frame
        View,          // the view's still part
        ViewAndTexts,  // and the HUD's texts over it, where nothing moving crosses them
    };

    // `targetFormat`: the pixel format of what the renderer draws into (the
    // window's surface).
    HudLayer(SDL_Renderer* renderer, Uint32 targetFormat, Keeping keeping = Keeping::ViewAndTexts);
    ~HudLayer();
    HudLayer(const HudLayer&) = delete;
    HudLayer& operator=(const HudLayer&) = delete;

    // Clears to the sky and draws the view, the HUD, then the notices.
    void draw(const std::vector<host::ViewShape>& scene, const host::Canvas& canvas,
              const std::vector<std::string>& notices);

    // Whether the last frame took the HUD's texts from the picture.
    bool textsKept() const { return textsKept_; }

private:
    void fitFont(float pixels);
    // How many of the scene's first shapes the still picture holds (drawn
    // again when they changed), 0 for none.
    std::size_t stillPart(const std::vector<host::ViewShape>& scene);
    // The still picture with this frame's texts over it, when they may be
    // copied rather than drawn; null otherwise.
    SDL_Texture* withTexts(const std::vector<host::CanvasText>& texts, bool textsSteady, const ImDrawList& moving);
    ImDrawList& viewList();
    void clearToSky();

    SDL_Renderer* renderer_;
    Uint32 targetFormat_;
    Keeping keeping_;
    ImGuiContext* context_;
    float fontPixels_ = 0.0f;
    std::uint64_t fontBuilds_ = 0;
    ImFont* hudFont_ = nullptr;
    ImFont* noticeFont_ = nullptr;
    SDL_Texture* stillPicture_ = nullptr;
    std::vector<host::ViewShape> still_;     // what the still picture holds
    std::size_t stillCount_ = 0;             // 0: it holds nothing of the present view
    std::uint64_t stillDrawings_ = 0;        // how often the still picture was drawn
    std::vector<host::ViewShape> previous_;  // the view drawn last
    // The canvas's texts, in a list of their own so that they can be left
    // out of a frame or drawn into a picture.
    std::unique_ptr<ImDrawList> texts_;
    std::vector<host::CanvasText> previousTexts_;  // the texts drawn last
    // The still picture with texts over it, and what it was drawn from.
    SDL_Texture* textPicture_ = nullptr;
    bool textPictureDrawn_ = false;
    std::uint64_t textPictureStill_ = 0;
    std::uint64_t textPictureFont_ = 0;
    std::vector<host::CanvasText> textPictureTexts_;
    std::vector<PixelBox> textPictureBoxes_;  // where its texts' triangles lie
    std::vector<PixelBox> movingBoxes_;       // where this frame's moving shapes lie
    bool textsKept_ = false;
};

}  // namespace play
