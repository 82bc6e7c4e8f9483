#pragma once

// Dear ImGui's draw lists put on an SDL_Renderer the way SDL's software
// renderer is fast at: a triangle of one colour that samples only the font
// atlas's white pixel (a window's background, a frame, the keeper's view)
// is filled as rows of pixels, SDL_RenderFillRects, at memory speed; every
// other triangle (a glyph, an anti-aliased fringe) goes to SDL_RenderGeometry
// with its texture, as Dear ImGui's SDL_Renderer backend sends it. SDL's
// software triangle works out each pixel and blends a translucent one
// through a scratch surface of its bounding box: the backend's way took
// several times a 120 Hz frame for the view and the page alone. A pixel is
// filled when its centre is inside (left and top edges in), as a rasteriser
// fills it, so triangles sharing an edge neither gap nor overlap; the order
// of drawing is kept, so the picture is the backend's.

#include <SDL.h>

#include <vector>

#include <imgui.h>

namespace play {

class DrawListRenderer {
public:
    // `whitePixel`: the atlas's white pixel (ImFontAtlas::TexUvWhitePixel)
    // of the context the lists come from.
    DrawListRenderer(SDL_Renderer* renderer, ImVec2 whitePixel, int width, int height);

    void render(const ImDrawList& list);
    void render(const ImDrawData& data);

private:
    void addRows(ImVec2 p0, ImVec2 p1, ImVec2 p2, const ImVec4& clip);
    void flushRows();
    void flushTextured();

    SDL_Renderer* renderer_;
    ImVec2 white_;
    int width_;
    int height_;
    std::vector<SDL_Rect> rows_;
    ImU32 rowColour_ = 0;
    // The run of textured triangles not yet drawn: indices into the list's vertices.
    const ImDrawList* list_ = nullptr;
    const ImDrawCmd* command_ = nullptr;
    std::vector<int> textured_;
};

}  // namespace play
