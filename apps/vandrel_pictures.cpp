// vandrel-pictures: loads the plugin into the stand-in host and writes what a
// player would see, headlessly: the settings page, and the HUD at the end of
// a drill (every shot flies straight on, with nobody in goal).
// Exit codes: 0 written; 1 a picture could not be made; 2 a bad option.
#include <cstdio>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "host/host.h"
#include "host/loader.h"
#include "host/ui/pictures.h"
#include "host/ui/settings_screen.h"
#include "kit/drill_run.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes pictures of the Vandrel plugin as the stand-in host shows it."};
    std::string settingsPng;
    std::string hudPng;
    app.add_option("--settings-png", settingsPng, "write the settings page to this PNG file");
    app.add_option("--hud-png", hudPng, "write the HUD at the end of a drill to this PNG file");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;  // --help is no error
    }
    if (settingsPng.empty() && hudPng.empty()) {
        fmt::print(stderr, "vandrel-pictures: nothing to do; give --settings-png FILE and/or --hud-png FILE\n");
        return 2;
    }

    try {
        host::Host host;
        host::LoadedPlugin plugin(host, VANDREL_PLUGIN_PATH);
        if (!settingsPng.empty()) {
            auto* page = plugin.settingsWindow();
            if (page == nullptr) throw std::runtime_error("the plugin has no settings page");
            host::ui::SettingsScreen screen(host, *page);
            host::ui::writeSettingsPng(screen, settingsPng);
        }
        if (!hudPng.empty()) {
            // Every shot flies straight on, with nobody in goal.
            host.execute("beginVandrel");
            testkit::ScriptedKeeper(host).playToCompletion();
            host::ui::writeHudPng(host.canvas(), hudPng);
        }
        plugin.unload();
    } catch (const std::exception& e) {
        fmt::print(stderr, "vandrel-pictures: {}\n", e.what());
        return 1;
    }
    return 0;
}
