#pragma once

// Reads text back out of Dear ImGui draw lists: every glyph quad is matched
// to its font glyph by texture coordinates, and glyphs that follow each other
// on one baseline in one colour are joined into a run (blanks are inferred
// from the gaps). This is what a player would read on screen.

#include <string>
#include <vector>

#include <imgui.h>

namespace settings_test {

struct DrawnText {
    std::string text;
    std::string window;  // the draw list's owner window, e.g. "Vandrel" or "##Tooltip_00"
    ImVec2 position;     // top-left of the line
    float right = 0.0f;  // where the pen ended
    ImU32 colour = 0;
};

// `font` must be the (unscaled) font the texts were drawn with.
std::vector<DrawnText> drawnTexts(const ImDrawData& data, const ImFont& font);

}  // namespace settings_test
