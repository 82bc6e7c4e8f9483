// The host's settings screen driven by a recorded pointer, without a window.
#include "apps/headless_page.h"

#include <memory>

#include "host/ui/settings_screen.h"

namespace {

// Passes each recorded pointer position and button state to the host's own settings screen as that
// frame's input, with the screen built for the play layout. The maker returned at the end builds a
// new adapter for each host and page it is called with.
class HeadlessPage final : public sim::PageScreen {
public:
    HeadlessPage(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page)
        : screen_(host, page, host::ui::playScreenLayout()) {}

    void frame(const sim::PageActions& page) override {
        screen_.frame({ImVec2(page.pointer.X, page.pointer.Y), page.down});
    }

private:
    host::ui::SettingsScreen screen_;
};

}  // namespace

sim::PageScreenMaker headlessPageScreens() {
    return [](host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page) -> std::unique_ptr<sim::PageScreen> {
        return std::make_unique<HeadlessPage>(host, page);
    };
}
