// The settings-page fixture's clicks, drawn texts, widget places and journal queries.
#include "settings/settings_fixture.h"

#include <algorithm>
#include <cmath>

namespace settings_test {

// Puts the plugin's page on the host's settings screen and answers questions about the last frame
// and the journal. SetUp builds the screen from the page, frames then run through the screen, and
// texts() reads its draw data back for the label, tooltip and centre queries to filter. Those
// queries need a frame to have been drawn. Journal and console queries cover what was recorded
// since the last clear.
void SettingsPageTest::SetUp() {
    PluginTest::SetUp();
    page = plugin->settingsWindow();
    ASSERT_NE(page, nullptr);
    screen = std::make_unique<host::ui::SettingsScreen>(host, *page);
}

// The screen was built on the plugin's page, so it goes before the base fixture takes its own
// things down.
void SettingsPageTest::TearDown() {
    screen.reset();
    PluginTest::TearDown();
}

void SettingsPageTest::click(ImVec2 at) {
    frame({at, false});
    frame({at, true});
    frame({at, false});
}

// GetIO reads the current context, hence the scope. Glyphs are matched against the first font, so
// text drawn in another would not be found.
std::vector<DrawnText> SettingsPageTest::texts() const {
    host::ui::ContextScope scope(screen->context());
    return drawnTexts(*screen->drawData(), *ImGui::GetIO().Fonts->Fonts[0]);
}

std::vector<std::string> SettingsPageTest::pageLabels() const {
    std::vector<std::string> labels;
    host::ui::ContextScope scope(screen->context());
    const float titleBarHeight = ImGui::GetIO().Fonts->Fonts[0]->FontSize + ImGui::GetStyle().FramePadding.y * 2.0f;
    // With a 13-pixel font and a padding of 3 the title bar is 19 high; the title's text starts 3
    // down and is dropped.
    const float belowTitle = screen->layout().windowPosition.y + titleBarHeight;
    for (const auto& text : texts()) {
        if (text.window == screen->title() && text.position.y >= belowTitle) labels.push_back(text.text);
    }
    return labels;
}

std::optional<DrawnText> SettingsPageTest::pageText(const std::string& wanted) const {
    for (const auto& text : texts()) {
        if (text.window == screen->title() && text.text == wanted) return text;
    }
    return std::nullopt;
}

std::vector<DrawnText> SettingsPageTest::tooltipTexts() const {
    std::vector<DrawnText> found;
    for (const auto& text : texts()) {
        if (text.window.rfind("##Tooltip", 0) == 0) found.push_back(text);
    }
    return found;
}

ImVec2 SettingsPageTest::centreOf(const std::string& label) const {
    auto text = pageText(label);
    EXPECT_TRUE(text.has_value()) << "the page shows no '" << label << "'";
    // The expectation above has already failed the test; a point far off the screen keeps later
    // mouse input away from any widget.
    if (!text) return ImVec2(-1000.0f, -1000.0f);
    return ImVec2((text->position.x + text->right) / 2.0f, text->position.y + 6.0f);
}

std::vector<WidgetPlace> SettingsPageTest::expectedPlaces() const {
    host::ui::ContextScope scope(screen->context());
    const ImGuiStyle& style = ImGui::GetStyle();
    const host::ui::ScreenLayout& layout = screen->layout();
    const float frameHeight = ImGui::GetIO().Fonts->Fonts[0]->FontSize + style.FramePadding.y * 2.0f;
    const ImVec2 start(layout.windowPosition.x + style.WindowPadding.x,
                       layout.windowPosition.y + frameHeight + style.WindowPadding.y);
    const float pitch = frameHeight + style.ItemSpacing.y;
    // Rounded down as Dear ImGui does for its default item width: a window 501 wide gives 325, not
    // 325.65.
    const float sliderWidth = std::floor(layout.windowSize.x * 0.65f);

    std::vector<WidgetPlace> places;
    float top = start.y;
    // Each call moves top down by one pitch, so the calls must stay in page order. A 19-high frame
    // with a spacing of 4 puts rows 23 apart.
    auto row = [&](const char* label, float frameWidth, float labelX) {
        places.push_back({label, ImVec2(start.x, top), ImVec2(start.x + frameWidth, top + frameHeight),
                          ImVec2(labelX, top + style.FramePadding.y)});
        top += pitch;
    };
    row(kButton, ImGui::CalcTextSize(kButton).x + style.FramePadding.x * 2.0f, start.x + style.FramePadding.x);
    for (const char* label : {kWarpSwitch, kControlsSwitch, kSpawnsSwitch}) {
        row(label, frameHeight, start.x + frameHeight + style.ItemInnerSpacing.x);
    }
    row(kSlider, sliderWidth, start.x + sliderWidth + style.ItemInnerSpacing.x);
    return places;
}

std::vector<host::JournalEntry> SettingsPageTest::ops(host::Call op) const {
    return testkit::opsNamed(host.journal().entries(), op);
}

// The journal names a variable's object "cvar:" followed by its name.
std::vector<host::JournalEntry> SettingsPageTest::opsOn(host::Call op, const std::string& cvar) const {
    auto all = ops(op);
    std::erase_if(all, [&](const host::JournalEntry& e) { return e.obj != "cvar:" + cvar; });
    return all;
}

int SettingsPageTest::fires(host::Call kind) const {
    const auto& entries = host.journal().entries();
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const host::JournalEntry& e) { return testkit::isCall(e, kind); }));
}

int SettingsPageTest::consoleLinesStartingWith(const std::string& prefix) const {
    const auto& lines = host.consoleLog().lines();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

}  // namespace settings_test
