// Dear ImGui's draw lists on SDL's software renderer: solid triangles as rows of pixels, the rest as SDL geometry.
#include "play/src/draw_list_renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace play {

namespace {

// Draws Dear ImGui's draw lists through an SDL renderer, sending each triangle one of two ways. A
// triangle of one colour that samples only the white pixel is cut into rects one pixel high, and
// the others are gathered into runs of textured geometry. Before a triangle joins one queue the
// other is flushed, so at most one holds anything and the drawing order is kept. Apart from the
// drawing, addTriangleBoxes() and boxesMeet() tell whether two sets of triangles could touch the
// same pixels.
SDL_Color sdlColour(ImU32 col) {
    return SDL_Color{static_cast<Uint8>(col >> IM_COL32_R_SHIFT), static_cast<Uint8>(col >> IM_COL32_G_SHIFT),
                     static_cast<Uint8>(col >> IM_COL32_B_SHIFT), static_cast<Uint8>(col >> IM_COL32_A_SHIFT)};
}

// The x where the edge crosses height y: from (0, 0) to (10, 20) at y 5 it is 2.5. A level edge
// would divide by zero, so it gives its starting x.
float along(ImVec2 from, ImVec2 to, float y) {
    return to.y == from.y ? from.x : from.x + (to.x - from.x) * (y - from.y) / (to.y - from.y);
}

// Right and bottom are exclusive: a box ending at 10 does not meet one starting at 10.
bool meet(const PixelBox& a, const PixelBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void addTriangleBoxes(const ImDrawList& list, std::vector<PixelBox>& boxes) {
    // Far beyond any target, and where a float still fits an int; a
    // coordinate that is not a number reaches as far.
    static constexpr float kFar = 1.0e7f;
    // The comparison fails for a NaN, which then becomes the far value on the outward side: low
    // from down(), high from up().
    const auto down = [](float v) { return static_cast<int>(std::floor(v >= -kFar ? std::min(v, kFar) : -kFar)); };
    const auto up = [](float v) { return static_cast<int>(std::ceil(v <= kFar ? std::max(v, -kFar) : kFar)); };
    const ImDrawVert* vertices = list.VtxBuffer.Data;
    for (const ImDrawCmd& command : list.CmdBuffer) {
        if (command.UserCallback != nullptr || command.ElemCount == 0) continue;
        const ImVec4& clip = command.ClipRect;
        const ImDrawIdx* indices = list.IdxBuffer.Data + command.IdxOffset;
        for (unsigned int i = 0; i + 2 < command.ElemCount; i += 3) {
            const ImVec2& a = vertices[command.VtxOffset + indices[i]].pos;
            const ImVec2& b = vertices[command.VtxOffset + indices[i + 1]].pos;
            const ImVec2& c = vertices[command.VtxOffset + indices[i + 2]].pos;
            // Rounded outwards with a pixel to spare, so the box errs on the large side: x from
            // 2.3 to 7.6 gives 1 to 9. The clip rectangle is rounded outwards too, but gets no
            // spare pixel.
            const PixelBox box{
                std::max(down(std::min({a.x, b.x, c.x})) - 1, down(clip.x)),
                std::max(down(std::min({a.y, b.y, c.y})) - 1, down(clip.y)),
                std::min(up(std::max({a.x, b.x, c.x})) + 1, up(clip.z)),
                std::min(up(std::max({a.y, b.y, c.y})) + 1, up(clip.w)),
            };
            // A triangle wholly outside its clip rectangle gives an empty or inverted box, which
            // would spoil boundsOf().
            if (box.left < box.right && box.top < box.bottom) boxes.push_back(box);
        }
    }
}

PixelBox boundsOf(const std::vector<PixelBox>& boxes) {
    if (boxes.empty()) return {};
    PixelBox all = boxes.front();
    for (const PixelBox& box : boxes) {
        all.left = std::min(all.left, box.left);
        all.top = std::min(all.top, box.top);
        all.right = std::max(all.right, box.right);
        all.bottom = std::max(all.bottom, box.bottom);
    }
    return all;
}

// Compares the bounds first, then skips boxes of a that miss the bounds of b, since the full
// comparison costs one test for each pair.
bool boxesMeet(const std::vector<PixelBox>& a, const std::vector<PixelBox>& b) {
    if (a.empty() || b.empty() || !meet(boundsOf(a), boundsOf(b))) return false;
    const PixelBox allOfB = boundsOf(b);
    for (const PixelBox& box : a) {
        if (!meet(box, allOfB)) continue;
        for (const PixelBox& other : b) {
            if (meet(box, other)) return true;
        }
    }
    return false;
}

// True only if one drawing unit is one output pixel, with the origin at the corner and nothing cut
// off. A failed size query counts as no.
bool drawsOneToOne(SDL_Renderer* renderer, int width, int height) {
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0) return false;
    float xScale = 0.0f;
    float yScale = 0.0f;
    SDL_RenderGetScale(renderer, &xScale, &yScale);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    return outputWidth == width && outputHeight == height && xScale == 1.0f && yScale == 1.0f && viewport.x == 0 &&
           viewport.y == 0 && viewport.w == width && viewport.h == height;
}

// The white pixel is compared exactly with the vertices' texture coordinates, so it must be the
// very value the font atlas gives them.
DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, ImVec2 whitePixel, int width, int height)
    : renderer_(renderer), white_(whitePixel), width_(width), height_(height) {}

void DrawListRenderer::render(const ImDrawData& data) {
    for (int i = 0; i < data.CmdListsCount; ++i) render(*data.CmdLists[i]);
}

void DrawListRenderer::render(const ImDrawList& list) {
    const ImDrawVert* vertices = list.VtxBuffer.Data;
    for (const ImDrawCmd& command : list.CmdBuffer) {
        if (command.UserCallback != nullptr || command.ElemCount == 0) continue;
        const ImDrawIdx* indices = list.IdxBuffer.Data + command.IdxOffset;
        for (unsigned int i = 0; i + 2 < command.ElemCount; i += 3) {
            const ImDrawVert& a = vertices[command.VtxOffset + indices[i]];
            const ImDrawVert& b = vertices[command.VtxOffset + indices[i + 1]];
            const ImDrawVert& c = vertices[command.VtxOffset + indices[i + 2]];
            // With equal colours and the white pixel at all three corners, nothing varies across
            // the triangle, so a plain fill can replace texturing.
            const bool solid = a.col == b.col && b.col == c.col && a.uv.x == white_.x && a.uv.y == white_.y &&
                               b.uv.x == white_.x && b.uv.y == white_.y && c.uv.x == white_.x && c.uv.y == white_.y;
            if (solid) {
                flushTextured();
                // The waiting rows are filled with rowColour_, so they must go out before it
                // changes. Rows of one colour share a single SDL call.
                if (a.col != rowColour_) flushRows();
                rowColour_ = a.col;
                addRows(a.pos, b.pos, c.pos, command.ClipRect);
            } else {
                flushRows();
                if (command_ != &command) flushTextured();
                list_ = &list;
                command_ = &command;
                // Stores where the triangle starts in the list's whole index buffer, with the
                // command's offset already added.
                textured_.push_back(static_cast<int>(command.IdxOffset + i));
            }
        }
        // A textured run needs its own command's clip rectangle and texture, so it ends with the
        // command. Rows are already clipped and may wait on into the next command.
        flushTextured();
    }
    flushRows();
    // flushRows() may have left blending off, so it is turned on for whatever is drawn next.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void DrawListRenderer::addRows(ImVec2 p0, ImVec2 p1, ImVec2 p2, const ImVec4& clip) {
    // Three swaps sort the corners by height: p0 on top, p1 between, p2 at the bottom.
    if (p1.y < p0.y) std::swap(p0, p1);
    if (p2.y < p0.y) std::swap(p0, p2);
    if (p2.y < p1.y) std::swap(p1, p2);
    // A pixel counts if its centre lies inside, and ceil(v - 0.5) is the first pixel whose centre
    // is at or past v: 2.3 gives 2, 2.6 gives 3. The same rounding serves as the exclusive end, so
    // shapes sharing an edge neither overlap nor leave a gap there, which would show in
    // translucent colours.
    const int clipLeft = std::max(0, static_cast<int>(std::ceil(clip.x - 0.5f)));
    const int clipRight = std::min(width_, static_cast<int>(std::ceil(clip.z - 0.5f)));
    const int top = std::max({0, static_cast<int>(std::ceil(p0.y - 0.5f)), static_cast<int>(std::ceil(clip.y - 0.5f))});
    const int bottom =
        std::min({height_, static_cast<int>(std::ceil(p2.y - 0.5f)), static_cast<int>(std::ceil(clip.w - 0.5f))});
    for (int row = top; row < bottom; ++row) {
        const float y = static_cast<float>(row) + 0.5f;
        // The edge from p0 to p2 spans every row, while the other side changes edge at p1. Which
        // of them is on the left depends on the triangle, hence the swap.
        float x0 = along(p0, p2, y);
        float x1 = y < p1.y ? along(p0, p1, y) : along(p1, p2, y);
        if (x1 < x0) std::swap(x0, x1);
        const int left = std::max(clipLeft, static_cast<int>(std::ceil(x0 - 0.5f)));
        const int right = std::min(clipRight, static_cast<int>(std::ceil(x1 - 0.5f)));
        if (right > left) rows_.push_back(SDL_Rect{left, row, right - left, 1});
    }
}

void DrawListRenderer::flushRows() {
    if (rows_.empty()) return;
    const SDL_Color colour = sdlColour(rowColour_);
    // An opaque colour simply replaces what is there, so blending is needed only below full alpha.
    SDL_SetRenderDrawBlendMode(renderer_, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRects(renderer_, rows_.data(), static_cast<int>(rows_.size()));
    rows_.clear();
}

// The run as the backend sends a command: its vertices and texture, within
// the command's clip rectangle.
void DrawListRenderer::flushTextured() {
    if (textured_.empty()) return;
    const ImVec4& clip = command_->ClipRect;
    const SDL_Rect clipRect{static_cast<int>(clip.x), static_cast<int>(clip.y), static_cast<int>(clip.z - clip.x),
                            static_cast<int>(clip.w - clip.y)};
    SDL_RenderSetClipRect(renderer_, &clipRect);
    // Solid triangles of the same command may lie between these, so the indices are copied into
    // one unbroken run.
    std::vector<ImDrawIdx> indices;
    indices.reserve(textured_.size() * 3);
    for (const int first : textured_) {
        for (int k = 0; k < 3; ++k) indices.push_back(list_->IdxBuffer[first + k]);
    }
    // Indices count from the command's VtxOffset, so the vertex pointer moves there and the count
    // passed below shrinks to match: 100 vertices with an offset of 40 leave 60.
    const ImDrawVert* vertices = list_->VtxBuffer.Data + command_->VtxOffset;
    const int stride = static_cast<int>(sizeof(ImDrawVert));
    SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(command_->GetTexID()), &vertices->pos.x, stride,
                          reinterpret_cast<const SDL_Color*>(&vertices->col), stride, &vertices->uv.x, stride,
                          list_->VtxBuffer.Size - static_cast<int>(command_->VtxOffset), indices.data(),
                          static_cast<int>(indices.size()), static_cast<int>(sizeof(ImDrawIdx)));
    // The rows carry their own clipping, and a rectangle left set here would cut off those of
    // later commands.
    SDL_RenderSetClipRect(renderer_, nullptr);
    textured_.clear();
}

}  // namespace play
