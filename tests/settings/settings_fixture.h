#pragma once

// The real plugin library on a fresh host, with the host's settings screen
// showing its page. Frames are driven with a mouse, as a player would.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/settings_screen.h"
#include "settings/drawn_text.h"
#include "kit/host_fixture.h"

namespace settings_test {

inline constexpr const char* kButton = "Enter Vandrel";
inline constexpr const char* kWarpSwitch = "Warp ball position before shot";
inline constexpr const char* kControlsSwitch = "Disable controls prior to shot";
inline constexpr const char* kSpawnsSwitch =
    "Enable multiple different spawn locations for the car to be randomly selected for each shot";
inline constexpr const char* kSlider = "Difficulty";

// Where a widget belongs in Dear ImGui's default vertical layout.
struct WidgetPlace {
    std::string label;
    ImVec2 frameMin;  // the button, the checkbox square, the slider's frame
    ImVec2 frameMax;
    ImVec2 labelAt;   // top-left of the label's line
};

class SettingsPageTest : public testkit::PluginTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void frame(host::ui::Pointer pointer = {}) { screen->frame(pointer); }
    void hover(ImVec2 at) { frame({at, false}); }
    // A click as Dear ImGui 1.86 sees one: hover, press, release, one frame each.
    void click(ImVec2 at);

    // Texts the last frame drew, in drawing order.
    std::vector<DrawnText> texts() const;
    std::vector<std::string> pageLabels() const;  // texts of the page window, below its title bar
    std::optional<DrawnText> pageText(const std::string& text) const;
    std::vector<DrawnText> tooltipTexts() const;
    // Middle of a label the last frame drew on the page; fails the test when absent.
    ImVec2 centreOf(const std::string& label) const;

    // The page's five widgets, one row each, from the default style: rows
    // start below the title bar and the window padding, each a frame high
    // plus the item spacing; labels sit inside a button, to the right of a
    // checkbox square or slider frame; a slider is 65% of the window wide.
    std::vector<WidgetPlace> expectedPlaces() const;

    std::vector<host::JournalEntry> ops(host::Call op) const;
    std::vector<host::JournalEntry> opsOn(host::Call op, const std::string& cvar) const;
    int fires(host::Call kind) const;
    int consoleLinesStartingWith(const std::string& prefix) const;

    TrovekMod::Plugin::PluginSettingsWindow* page = nullptr;
    std::unique_ptr<host::ui::SettingsScreen> screen;
};

}  // namespace settings_test
