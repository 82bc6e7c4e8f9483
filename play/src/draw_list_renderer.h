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

// A rectangle of pixels, its right column and bottom row excluded.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Appends a box for each triangle of the list, holding every pixel drawing
// it may touch (its corners' bounds with a pixel to spare, within its
// command's clip rectangle); a triangle wholly clipped away adds none.
void addTriangleBoxes(const ImDrawList& list, std::vector<PixelBox>& boxes);

// Whether a box of one set meets a box of the other.
bool boxesMeet(const std::vector<PixelBox>& a, const std::vector<PixelBox>& b);

// The smallest box holding all of them (an empty box for none).
PixelBox boundsOf(const std::vector<PixelBox>& boxes);

// Whether the renderer draws a target of this size one to one (not scaled
// to a window of another size, nor offset), so that what it drew can be
// read back and copied in the same coordinates.
bool drawsOneToOne(SDL_Renderer* renderer, int width, int height);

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
