// One frame of the host's settings screen: the plugin's page drawn in the host's Dear ImGui context.
#include "host/ui/settings_screen.h"

#include <cstdint>

namespace host::ui {

namespace {

// Hosts a plugin's settings page in a Dear ImGui context that the screen owns from constructor to
// destructor. The constructor hands that context to the plugin before it asks for the title, and
// frame() draws one fixed-step frame with the given pointer. drawData() then gives a renderer the
// result of the last frame.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr ImGuiWindowFlags kPageWindowFlags =
    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;

}  // namespace

SettingsScreen::SettingsScreen(Host& host, TrovekMod::Plugin::PluginSettingsWindow& page, ScreenLayout layout)
    : host_(host), page_(page), layout_(layout) {
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // A headless host keeps no files: no window layout, no log.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = layout_.display;
    io.Fonts->AddFontDefault();
    io.Fonts->Build();
    // The caller may be using a context of its own, so it gets it back, or null if none was
    // current.
    ImGui::SetCurrentContext(previous);

    host_.callPlugin(host::Call::AttachUi, {}, [&] { page_.AttachUiContext(reinterpret_cast<std::uintptr_t>(context_)); });
    host_.callPlugin(host::Call::SettingsTitle, {}, [&] { title_ = page_.GetSettingsTitle(); });
}

SettingsScreen::~SettingsScreen() { ImGui::DestroyContext(context_); }

void SettingsScreen::frame(Pointer pointer) {
    {
        ContextScope scope(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = layout_.display;
        io.DeltaTime = kFrameSeconds;
        // Dear ImGui reads size, time and mouse in NewFrame(), so they are set before it.
        io.MousePos = pointer.position;
        io.MouseDown[0] = pointer.down;

        ImGui::NewFrame();
        ImGui::SetNextWindowPos(layout_.windowPosition);
        ImGui::SetNextWindowSize(layout_.windowSize);
        if (ImGui::Begin(title_.c_str(), nullptr, kPageWindowFlags)) {
            host_.callPlugin(host::Call::Settings, {}, [&] { page_.DrawSettings(); });
        }
        // End() must follow Begin() even when Begin() returned false.
        ImGui::End();
        ImGui::Render();
    }
    // Run outside the scope, so queued work does not find the screen's context current.
    host_.executeQueue().run();
}

// Points into the context's own data, which the next frame() overwrites.
ImDrawData* SettingsScreen::drawData() const {
    ContextScope scope(context_);
    return ImGui::GetDrawData();
}

}  // namespace host::ui
