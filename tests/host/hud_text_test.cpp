// The HUD's texts as the host draws them, against the cases the replay page is held to as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/ui/hud_drawing.h"
#include "host/ui/settings_screen.h"

namespace {

using json = nlohmann::json;

// A number of the fixture: JSON has no NaN or infinity, so it spells them.
float numberOf(const json& v) {
    if (v.is_number()) return v.get<float>();
    const std::string word = v.get<std::string>();
    if (word == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (word == "inf") return std::numeric_limits<float>::infinity();
    if (word == "-inf") return -std::numeric_limits<float>::infinity();
    throw std::invalid_argument("not a number of the fixture: " + word);
}

struct TextCase {
    std::string what;
    host::CanvasText text;
    json drawn;
};

std::vector<TextCase> textCases() {
    std::ifstream file(VANDREL_HUD_TEXT_CASES);
    const json fixture = json::parse(file);
    std::vector<TextCase> cases;
    for (const json& c : fixture.at("cases")) {
        const json& t = c.at("text");
        const json& colour = t.at("color");
        cases.push_back({c.at("what").get<std::string>(),
                         {fixture.at("text").get<std::string>(),
                          {numberOf(t.at("x")), numberOf(t.at("y"))},
                          {numberOf(colour[0]), numberOf(colour[1]), numberOf(colour[2]), numberOf(colour[3])},
                          numberOf(t.at("xScale")),
                          numberOf(t.at("yScale")),
                          t.at("dropShadow").get<bool>(),
                          false},
                         c.at("drawn")});
    }
    return cases;
}

TEST(HudTexts, ArePlacedAsTheSharedCasesSay) {
    const std::vector<TextCase> cases = textCases();
    ASSERT_GE(cases.size(), 10u);
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto placed = host::ui::detail::placeText(c.text);
        ASSERT_EQ(placed.has_value(), !c.drawn.is_null());
        if (!placed) continue;
        const json& want = c.drawn;
        EXPECT_EQ(placed->at.x, want["at"][0].get<float>());
        EXPECT_EQ(placed->at.y, want["at"][1].get<float>());
        EXPECT_EQ(placed->xScale, want["xScale"].get<float>());
        EXPECT_EQ(placed->yScale, want["yScale"].get<float>());
        EXPECT_EQ(placed->colour, (want["colour"].get<std::array<int, 4>>()));
        EXPECT_EQ(placed->shadowed, want["shadowed"].get<bool>());
        EXPECT_EQ(placed->shadowAt.x, want["shadowAt"][0].get<float>());
        EXPECT_EQ(placed->shadowAt.y, want["shadowAt"][1].get<float>());
        EXPECT_EQ(placed->shadowColour, (want["shadowColour"].get<std::array<int, 4>>()));
    }
}

// The corners of the box a run of vertices covers.
struct Box {
    ImVec2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    ImVec2 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    void add(ImVec2 p) {
        min = ImVec2(std::min(min.x, p.x), std::min(min.y, p.y));
        max = ImVec2(std::max(max.x, p.x), std::max(max.y, p.y));
    }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

// One frame of a Dear ImGui context of the test's own, with the font the HUD
// rasterises; the draw list the texts were drawn into, read back per colour.
class DrawnTexts {
public:
    DrawnTexts() : context_(ImGui::CreateContext()) {
        host::ui::ContextScope scope(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(host::kGameViewWidth, host::kGameViewHeight);
        ImFontConfig config;
        config.SizePixels = host::kCanvasFontPixels;
        font_ = io.Fonts->AddFontDefault(&config);
        io.Fonts->Build();
    }
    ~DrawnTexts() { ImGui::DestroyContext(context_); }
    DrawnTexts(const DrawnTexts&) = delete;
    DrawnTexts& operator=(const DrawnTexts&) = delete;

    // The vertices drawCanvasTexts made of `text`: their colours in the order
    // drawn, and the box each colour covers.
    std::vector<std::pair<ImU32, Box>> draw(const host::CanvasText& text) {
        host::ui::ContextScope scope(context_);
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        host::Canvas canvas;
        canvas.texts.push_back(text);
        host::ui::drawCanvasTexts(list, font_, canvas);
        std::vector<std::pair<ImU32, Box>> runs;
        for (const ImDrawVert& v : list.VtxBuffer) {
            if (runs.empty() || runs.back().first != v.col) runs.push_back({v.col, Box{}});
            runs.back().second.add(v.pos);
        }
        ImGui::EndFrame();
        return runs;
    }

private:
    ImGuiContext* context_;
    ImFont* font_ = nullptr;
};

ImU32 packed(const std::array<int, 4>& c) { return IM_COL32(c[0], c[1], c[2], c[3]); }

// The draw list holds what placeText says: the shadow first, then the text,
// each in its colour, the shadow a scale step away, at the text's scales.
// Only the texts wholly inside the view: Dear ImGui leaves out the glyphs
// outside it, as the page's canvas clips them.
TEST(HudTexts, AreDrawnWhereTheyArePlaced) {
    DrawnTexts drawn;
    host::CanvasText unit{"", {100.0f, 100.0f}, {255.0f, 255.0f, 255.0f, 255.0f}, 1.0f, 1.0f, false, false};
    int checked = 0;
    for (const TextCase& c : textCases()) {
        SCOPED_TRACE(c.what);
        const auto placed = host::ui::detail::placeText(c.text);
        const auto runs = drawn.draw(c.text);
        if (!placed || placed->colour[3] == 0) {
            EXPECT_TRUE(runs.empty()) << "a text not drawn, or see-through, leaves no vertices";
            continue;
        }
        unit.text = c.text.text;
        const Box one = drawn.draw(unit).at(0).second;
        const float width = one.width() * placed->xScale, height = one.height() * placed->yScale;
        const auto inView = [&](ImVec2 at) {
            return at.x >= 0.0f && at.y >= 0.0f && at.x + width < host::kGameViewWidth &&
                   at.y + height < host::kGameViewHeight;
        };
        if (!inView(placed->at) || (placed->shadowed && !inView(placed->shadowAt))) continue;
        ++checked;

        ASSERT_EQ(runs.size(), placed->shadowed ? 2u : 1u);
        const Box& text = runs.back().second;
        EXPECT_EQ(runs.back().first, packed(placed->colour));
        EXPECT_NEAR(text.width(), width, 0.01f * width);
        EXPECT_NEAR(text.height(), height, 0.01f * height);
        // Dear ImGui starts a text on a whole pixel; the glyphs' own offsets
        // keep them inside their box.
        EXPECT_GE(text.min.x, std::floor(placed->at.x) - 0.01f);
        EXPECT_GE(text.min.y, std::floor(placed->at.y) - 0.01f);
        if (placed->shadowed) {
            const Box& shadow = runs.front().second;
            EXPECT_EQ(runs.front().first, packed(placed->shadowColour));
            EXPECT_NEAR(shadow.min.x - text.min.x, placed->shadowAt.x - placed->at.x, 1.0f);
            EXPECT_NEAR(shadow.min.y - text.min.y, placed->shadowAt.y - placed->at.y, 1.0f);
        }
    }
    EXPECT_GE(checked, 5) << "too few cases inside the view to hold the drawing to";
}

}  // namespace
