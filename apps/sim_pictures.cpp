// Rendering the HUD and settings-page pictures at the end of the drill, where the build has the renderer.
#include "apps/sim_pictures.h"

#if defined(VANDREL_HAS_PICTURES)

#include <exception>
#include <memory>
#include <stdexcept>

#include "apps/picture_renderer_module.h"
#include "sim/keeper_view.h"

namespace {

// Rendering happens before this call, while PNG encoding waits until the returned function is
// called by the output writer, which catches what it throws. The image sits behind a shared_ptr so
// that copies of the std::function share one set of pixels. The renderer is held by reference and
// must outlive every TakenPicture.
TakenPicture pictureOf(const host::ui::PictureRenderer& renderer, const std::string& target, host::ui::Image image) {
    auto kept = std::make_shared<const host::ui::Image>(std::move(image));
    return {target, [&renderer, kept] { return renderer.png(*kept); }};
}

}  // namespace

const host::ui::PictureRenderer* pictureRendererFor(const CliOptions& options) {
    // With both options given, a load failure is reported under --settings-png.
    const char* asking = !options.settingsPng.empty() ? "--settings-png" : !options.hudPng.empty() ? "--hud-png" : nullptr;
    if (asking == nullptr) return nullptr;
    try {
        return &openPictureRenderer();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(asking) + ": " + e.what());
    }
}

EndPictures takePictures(const CliOptions& options, const host::ui::PictureRenderer* renderer, host::Host& host,
                         host::LoadedPlugin* plugin) {
    EndPictures pictures;
    if (renderer == nullptr) return pictures;
    // One try spans both pictures: if the settings page throws, a HUD picture already in `taken`
    // is kept and still written, but a HUD failure skips the settings page.
    try {
        if (!options.hudPng.empty()) {
            pictures.taken.push_back(
                pictureOf(*renderer, options.hudPng, renderer->hud(host.canvas(), sim::keeperView(host.world()))));
        }
        if (!options.settingsPng.empty()) {
            auto* page = plugin != nullptr ? plugin->settingsWindow() : nullptr;
            // A null plugin ends here too, and the message reaches the caller through
            // `pictures.error`.
            if (page == nullptr) throw std::runtime_error("the plugin has no settings page");
            pictures.taken.push_back(pictureOf(*renderer, options.settingsPng, renderer->settingsPage(host, *page)));
        }
    } catch (const std::exception& e) {
        pictures.error = e.what();
    }
    return pictures;
}

#else

const host::ui::PictureRenderer* pictureRendererFor(const CliOptions&) { return nullptr; }

EndPictures takePictures(const CliOptions&, const host::ui::PictureRenderer*, host::Host&, host::LoadedPlugin*) {
    return {};
}

#endif
