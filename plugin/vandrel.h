#pragma once

// The plugin object a host creates through getPlugin: its load and unload
// make and end the engine, and it is also the plugin's settings window.

#include <cstdint>
#include <memory>
#include <string>

#include "drill/engine.h"
#include "drill/life_token.h"
#include "trovekmod/plugin.h"

class Vandrel : public TrovekMod::Plugin::TrovekModPlugin, public TrovekMod::Plugin::PluginSettingsWindow {
public:
    ~Vandrel() override;

    void onLoad() override;
    void onUnload() override;

    void DrawSettings() override;
    std::string GetSettingsTitle() override;
    void AttachUiContext(std::uintptr_t context) override;

    // Made by onLoad, gone with this object. The host reads nothing of it;
    // the fuzzer reads it through this member (fuzz/engine_view.h).
    std::unique_ptr<VandrelEngine> engine;

private:
    // Watched by the notifiers and the settings page's queued start, which the
    // host may still hold, and run, after this object is gone.
    LifeToken life_;
};
