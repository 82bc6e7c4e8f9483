#pragma once

// The settings page as a session drives it. The session makes a screen when
// the page is first shown after a load (the plugin is handed its UI context
// then) and runs one page frame per simulated frame while it is shown. Who
// makes the screen decides where it is drawn: the play window draws it, a
// run played again from a trace keeps it headless; both lay it out alike
// (host::ui::playScreenLayout), so the same pointer does the same thing.

#include <functional>
#include <memory>

#include "host/host.h"
#include "sim/frame_actions.h"
#include "trovekmod/plugin.h"

namespace sim {

class PageScreen {
public:
    virtual ~PageScreen() = default;
    // One page frame with this pointer; the host's Execute queue runs after it.
    virtual void frame(const PageActions& page) = 0;
};

using PageScreenMaker =
    std::function<std::unique_ptr<PageScreen>(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page)>;

}  // namespace sim
