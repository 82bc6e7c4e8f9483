// The entry point of vandrel-renderer.so: host_pictures behind the
// PictureRenderer interface. The module is built with hidden symbols and
// its static libraries' symbols kept to itself, so this is all it exports,
// and nothing in it can stand in for, or be stood in for by, a copy of the
// same code elsewhere in the process (the plugin has Dear ImGui of its own).

#include <type_traits>

#include "host/ui/picture_renderer.h"
#include "host/ui/pictures.h"
#include "host/ui/settings_screen.h"

namespace host::ui {

namespace {

class SoftwareRenderer final : public PictureRenderer {
public:
    Image hud(const Canvas& canvas, const std::vector<ViewShape>& scene) const override {
        return renderHud(canvas, {}, scene);
    }
    Image settingsPage(Host& host, TrovekMod::Plugin::PluginSettingsWindow& page) const override {
        SettingsScreen screen(host, page);
        return renderSettings(screen);
    }
    std::string png(const Image& image) const override { return encodePng(image); }
};

const SoftwareRenderer kRenderer{};

}  // namespace

}  // namespace host::ui

extern "C" __attribute__((visibility("default"))) const host::ui::PictureRenderer* vandrelPictureRenderer(int version) {
    return version == host::ui::kPictureRendererVersion ? &host::ui::kRenderer : nullptr;
}

static_assert(std::is_same_v<decltype(&vandrelPictureRenderer), host::ui::PictureRendererEntry>,
              "the entry point is what the programs call it as");
