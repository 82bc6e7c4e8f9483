#include "sim_pictures.h"

#if defined(VANDREL_HAS_PICTURES)

#include <exception>
#include <memory>
#include <stdexcept>

#include "host/ui/pictures.h"
#include "host/ui/settings_screen.h"
#include "sim/keeper_view.h"

namespace {

TakenPicture pictureOf(const std::string& target, host::ui::Image image) {
    auto kept = std::make_shared<const host::ui::Image>(std::move(image));
    return {target, [kept] { return host::ui::encodePng(*kept); }};
}

}  // namespace

EndPictures takePictures(const CliOptions& options, host::Host& host, host::LoadedPlugin& plugin) {
    EndPictures pictures;
    try {
        if (!options.hudPng.empty()) {
            pictures.taken.push_back(
                pictureOf(options.hudPng, host::ui::renderHud(host.canvas(), {}, sim::keeperView(host.world()))));
        }
        if (!options.settingsPng.empty()) {
            auto* page = plugin.settingsWindow();
            if (page == nullptr) throw std::runtime_error("the plugin has no settings page");
            host::ui::SettingsScreen screen(host, *page);
            pictures.taken.push_back(pictureOf(options.settingsPng, host::ui::renderSettings(screen)));
        }
    } catch (const std::exception& e) {
        pictures.error = e.what();
    }
    return pictures;
}

#else

EndPictures takePictures(const CliOptions&, host::Host&, host::LoadedPlugin&) { return {}; }

#endif
