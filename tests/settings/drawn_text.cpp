// Reading text back from Dear ImGui draw lists by matching each glyph quad against the font's glyphs.
#include "settings/drawn_text.h"

#include <cmath>
#include <map>
#include <utility>

namespace settings_test {

namespace {

// Turns finished draw lists back into strings. drawnTexts indexes the font's visible glyphs by
// top-left texture corner, walks the indices of each draw command, and hands a six-index quad
// whose corners match a glyph to appendGlyph, which extends a run or starts a new one. Runs are
// joined within one draw list, never across two, and come back in the order their first glyphs
// were drawn.
constexpr float kTolerance = 0.01f;

struct GlyphIndex {
    explicit GlyphIndex(const ImFont& font) {
        for (const ImFontGlyph& glyph : font.Glyphs) {
            // Blanks are not visible and draw no quad, so they are left out here and inferred
            // later from spaceAdvance. emplace keeps the first glyph if two share a corner.
            if (glyph.Visible) byCorner.emplace(std::make_pair(glyph.U0, glyph.V0), &glyph);
        }
        const ImFontGlyph* space = font.FindGlyphNoFallback(' ');
        spaceAdvance = space ? space->AdvanceX : 0.0f;
    }
    const ImFontGlyph* at(const ImDrawVert& topLeft, const ImDrawVert& bottomRight) const {
        auto it = byCorner.find({topLeft.uv.x, topLeft.uv.y});
        if (it == byCorner.end()) return nullptr;
        const ImFontGlyph* glyph = it->second;
        // Exact comparison works because Dear ImGui copies a glyph's texture coordinates into its
        // vertices unchanged. A quad trimmed by fine clipping has other coordinates and finds no
        // glyph.
        return bottomRight.uv.x == glyph->U1 && bottomRight.uv.y == glyph->V1 ? glyph : nullptr;
    }
    std::map<std::pair<float, float>, const ImFontGlyph*> byCorner;
    float spaceAdvance = 0.0f;
};

// A glyph quad as ImFont::RenderText writes it: (v, v+1, v+2, v, v+2, v+3).
bool isQuad(const ImDrawIdx* idx, unsigned base) {
    const unsigned v = idx[0] + base;
    return idx[1] + base == v + 1 && idx[2] + base == v + 2 && idx[3] + base == v && idx[4] + base == v + 2 &&
           idx[5] + base == v + 3;
}

void appendGlyph(std::vector<DrawnText>& runs, std::size_t listStart, const char* owner, const GlyphIndex& glyphs,
                 const ImFontGlyph& glyph, const ImDrawVert& topLeft) {
    const ImVec2 pen(topLeft.pos.x - glyph.X0, topLeft.pos.y - glyph.Y0);
    const char c = glyph.Codepoint < 0x80 ? static_cast<char>(glyph.Codepoint) : '?';
    // Newest run first, stopping at this list's own runs, so text of another window on the same
    // line is never extended.
    for (std::size_t i = runs.size(); i > listStart; --i) {
        DrawnText& run = runs[i - 1];
        if (run.colour != topLeft.col || std::fabs(run.position.y - pen.y) > kTolerance) continue;
        const float gap = pen.x - run.right;
        if (std::fabs(gap) <= kTolerance) {
            run.text += c;
        } else if (gap > 0.0f && glyphs.spaceAdvance > 0.0f) {
            const float blanks = gap / glyphs.spaceAdvance;
            // The gap must be a whole number of blanks, eight at most. With a space 7 wide, a gap
            // of 14 adds two blanks, while 10 gives 1.43 and leaves the run alone.
            if (std::fabs(blanks - std::round(blanks)) > kTolerance || blanks > 8.0f) continue;
            run.text.append(static_cast<std::size_t>(std::lround(blanks)), ' ');
            run.text += c;
        } else {
            continue;
        }
        run.right = pen.x + glyph.AdvanceX;
        return;
    }
    runs.push_back({std::string(1, c), owner ? owner : "", pen, pen.x + glyph.AdvanceX, topLeft.col});
}

}  // namespace

std::vector<DrawnText> drawnTexts(const ImDrawData& data, const ImFont& font) {
    const GlyphIndex glyphs(font);
    std::vector<DrawnText> runs;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        const std::size_t listStart = runs.size();
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr) continue;
            const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
            for (unsigned i = 0; i + 6 <= cmd.ElemCount;) {
                if (isQuad(idx + i, cmd.VtxOffset)) {
                    const ImDrawVert& topLeft = list.VtxBuffer[static_cast<int>(idx[i] + cmd.VtxOffset)];
                    const ImDrawVert& bottomRight = list.VtxBuffer[static_cast<int>(idx[i] + cmd.VtxOffset + 2)];
                    if (const ImFontGlyph* glyph = glyphs.at(topLeft, bottomRight)) {
                        appendGlyph(runs, listStart, list._OwnerName, glyphs, *glyph, topLeft);
                        i += 6;
                        continue;
                    }
                }
                // One triangle on, so that quads following other shapes are still found.
                i += 3;
            }
        }
    }
    return runs;
}

}  // namespace settings_test
