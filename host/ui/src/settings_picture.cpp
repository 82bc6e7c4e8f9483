// The settings screen rendered over the host's own backdrop, into a picture.
#include "host/ui/pictures.h"
#include "offscreen_renderer.h"

namespace host::ui {

namespace {
// What lies behind the settings window: the host's own backdrop.
const ImVec4 kBackdrop{0.11f, 0.12f, 0.14f, 1.0f};
}  // namespace

Image renderSettings(SettingsScreen& screen, Pointer pointer) {
    const ImVec2 display = screen.layout().display;
    OffscreenRenderer renderer(screen.context(), static_cast<int>(display.x), static_cast<int>(display.y));
    screen.frame(pointer);
    return renderer.render(screen.drawData(), kBackdrop);
}

void writeSettingsPng(SettingsScreen& screen, const std::string& path) { writePng(renderSettings(screen), path); }

}  // namespace host::ui
