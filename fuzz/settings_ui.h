#pragma once

// The host's settings screen, as the fuzzer drives it: the plugin's page in a
// window of a Dear ImGui context, one frame at a time, with the mouse placed
// on one of the page's controls. The context lives for one input, so no
// widget state carries from one input to the next; the font atlas is built
// once per process and shared.

#include <imgui.h>

#include <cstdint>

#include "fuzz/host_events.h"
#include "host/host.h"
#include "trovekmod/plugin.h"

namespace fuzzing {

class SettingsUi {
public:
    SettingsUi();
    ~SettingsUi();
    SettingsUi(const SettingsUi&) = delete;
    SettingsUi& operator=(const SettingsUi&) = delete;

    // One frame of the page with the mouse at `control` (`along` its width).
    // `pageObject` numbers the plugin object the page belongs to. A page seen
    // for the first time is handed the context first, and a new
    // context gets one frame with the mouse away before it: Dear ImGui hovers
    // nothing in a context's first frame.
    void frame(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page, std::uint64_t pageObject, int control,
               float along, bool down);
    // Ends the input's context.
    void reset();

private:
    void begin(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page, std::uint64_t pageObject);
    void draw(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page, ImVec2 mouse, bool down);
    ImVec2 pointOn(int control, float along) const;

    ImFontAtlas atlas_;
    ImGuiContext* context_ = nullptr;
    std::uint64_t attachedObject_ = 0;  // 0: none yet
};

}  // namespace fuzzing
