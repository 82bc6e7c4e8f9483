// One frame of the host's settings screen: the plugin's page drawn in the host's Dear ImGui context.
#include "host/ui/settings_screen.h"

#include <cstdint>

#include "host/game_view.h"

namespace host::ui {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr ImGuiWindowFlags kPageWindowFlags =
    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;

}  // namespace

ScreenLayout playScreenLayout() {
    ScreenLayout layout;
    layout.display = ImVec2(static_cast<float>(kGameViewWidth), static_cast<float>(kGameViewHeight));
    layout.windowSize = ImVec2(960.0f, 150.0f);
    layout.windowPosition = ImVec2((layout.display.x - layout.windowSize.x) / 2.0f,
                                   layout.display.y - layout.windowSize.y - 10.0f);
    return layout;
}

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
        io.MousePos = pointer.position;
        io.MouseDown[0] = pointer.down;

        ImGui::NewFrame();
        ImGui::SetNextWindowPos(layout_.windowPosition);
        ImGui::SetNextWindowSize(layout_.windowSize);
        if (ImGui::Begin(title_.c_str(), nullptr, kPageWindowFlags)) {
            host_.callPlugin(host::Call::Settings, {}, [&] { page_.DrawSettings(); });
        }
        ImGui::End();
        ImGui::Render();
    }
    host_.executeQueue().run();
}

ImDrawData* SettingsScreen::drawData() const {
    ContextScope scope(context_);
    return ImGui::GetDrawData();
}

}  // namespace host::ui
