// The plugin's settings page in the host's settings screen: the host's copy
// of Dear ImGui makes the context, the copy inside Vandrel.dll draws into it,
// and a click on the start button reaches the console through Execute.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/host.h"
#include "host/loader.h"
#include "host/ui/settings_screen.h"
#include "plugin_path.h"

namespace {

TEST(SettingsPageUnderTheHost, DrawsIntoTheHostsContextAndStartsADrill) {
    host::Host host;
    host::LoadedPlugin plugin(host, host_check::pluginPathAnsi());
    ASSERT_NE(plugin.settingsWindow(), nullptr);
    {
        host::ui::SettingsScreen screen(host, *plugin.settingsWindow());
        EXPECT_EQ(screen.title(), "Vandrel");
        screen.frame();
        screen.frame();
        ASSERT_NE(screen.drawData(), nullptr);
        EXPECT_GT(screen.drawData()->TotalVtxCount, 0) << "the page drew nothing";
        EXPECT_EQ(host.hooks().count(), 0) << "drawing the page started something";

        // The start button is the page's first widget, at the top left of
        // its window under the title bar. A click as Dear ImGui sees one:
        // hover, press, release, one frame each.
        const ImVec2 onButton{24.0f, 36.0f};
        screen.frame({onButton, false});
        screen.frame({onButton, true});
        screen.frame({onButton, false});
    }
    EXPECT_EQ(host.hooks().count(), 3) << "the start button did not start a drill";
    const auto& log = host.consoleLog().lines();
    EXPECT_NE(std::find(log.begin(), log.end(), "******Starting vandrel*******"), log.end());
    EXPECT_EQ(host.exceptionsCaught(), 0);
    plugin.unload();
    EXPECT_EQ(plugin.leftoverAtUnload(), 0);
}

}  // namespace
