#pragma once

// The host's settings screen: a Dear ImGui context of the host's own, into
// which one plugin's settings page draws, inside a window titled with the
// page's title. Frames are driven by the caller with a pointer (mouse) state,
// so tests and the simulator can click, hover and drag headlessly.

#include <cfloat>
#include <string>

#include <imgui.h>

#include "host/host.h"
#include "trovekmod/plugin.h"

namespace host::ui {

// The mouse for one frame. Off screen by default: nothing is hovered.
struct Pointer {
    ImVec2 position{-FLT_MAX, -FLT_MAX};
    bool down = false;
};

struct ScreenLayout {
    ImVec2 display{960.0f, 150.0f};
    ImVec2 windowPosition{0.0f, 0.0f};
    ImVec2 windowSize{960.0f, 150.0f};
};

// The page as the play window shows it, over the game view, along its foot.
// A run played again from its trace lays the page out alike, headless, so
// that a recorded pointer lands on the same control.
inline ScreenLayout playScreenLayout() { return {{1280.0f, 720.0f}, {160.0f, 560.0f}, {960.0f, 150.0f}}; }

class SettingsScreen {
public:
    // Creates the context and hands it to the page once (AttachUiContext).
    // The page must outlive the screen.
    SettingsScreen(Host& host, TrovekMod::Plugin::PluginSettingsWindow& page, ScreenLayout layout = {});
    ~SettingsScreen();
    SettingsScreen(const SettingsScreen&) = delete;
    SettingsScreen& operator=(const SettingsScreen&) = delete;

    // One UI frame: the page inside its window, then the frame's draw data,
    // then the host's Execute queue, so whatever the page handed to Execute
    // runs after the frame, never inside it.
    void frame(Pointer pointer = {});

    // What the last frame drew; valid until the next frame.
    ImDrawData* drawData() const;
    ImGuiContext* context() const { return context_; }
    const ScreenLayout& layout() const { return layout_; }
    const std::string& title() const { return title_; }

private:
    Host& host_;
    TrovekMod::Plugin::PluginSettingsWindow& page_;
    ScreenLayout layout_;
    ImGuiContext* context_ = nullptr;
    std::string title_;
};

// Makes a context current for a scope and puts the previous one back.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

}  // namespace host::ui
