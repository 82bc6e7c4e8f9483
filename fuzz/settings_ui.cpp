// The plugin's settings page driven with a fuzzed mouse, in a Dear ImGui context of the fuzzer's own.
#include "fuzz/settings_ui.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace fuzzing {

namespace {

const ImVec2 kWindowSize{960.0f, 150.0f};
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr const char* kButtonLabel = "Enter Vandrel";

// Makes a context current for a scope and puts the previous one back.
class Current {
public:
    explicit Current(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(context); }
    ~Current() { ImGui::SetCurrentContext(previous_); }
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;

private:
    ImGuiContext* previous_;
};

}  // namespace

SettingsUi::SettingsUi() {
    atlas_.AddFontDefault();
    atlas_.Build();
}

SettingsUi::~SettingsUi() { reset(); }

void SettingsUi::reset() {
    if (context_ != nullptr) ImGui::DestroyContext(context_);
    context_ = nullptr;
    attachedObject_ = 0;
}

// The page's rows in Dear ImGui's default layout, in a window without
// decorations: a frame high plus the item spacing each, from the window
// padding; labels right of a checkbox's square and of the slider's frame.
ImVec2 SettingsUi::pointOn(int control, float along) const {
    if (control == SettingsFrame::Nowhere) return ImVec2(-FLT_MAX, -FLT_MAX);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float frameHeight = ImGui::GetFontSize() + style.FramePadding.y * 2.0f;
    const float top = style.WindowPadding.y + static_cast<float>(control - 1) * (frameHeight + style.ItemSpacing.y);
    float width = 0.0f;
    if (control == SettingsFrame::Button) {
        width = ImGui::CalcTextSize(kButtonLabel).x + style.FramePadding.x * 2.0f;
    } else {
        switch (SettingsFrame::variableOf(control).control) {
            case drill::PageControl::Checkbox: width = frameHeight; break;  // its square
            case drill::PageControl::Slider: width = std::floor(kWindowSize.x * 0.65f); break;
        }
    }
    // Inside the frame: a pixel in from either end, in the middle row.
    const float x = style.WindowPadding.x + 1.0f + along * (width - 2.0f);
    return ImVec2(x, top + frameHeight / 2.0f);
}

void SettingsUi::begin(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page, std::uint64_t pageObject) {
    if (context_ == nullptr) {
        context_ = ImGui::CreateContext(&atlas_);
        Current current(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = kWindowSize;
    }
    if (attachedObject_ != pageObject) {
        host.callPlugin(host::Call::AttachUi, {}, [&] { page.AttachUiContext(reinterpret_cast<std::uintptr_t>(context_)); });
        const bool firstFrame = attachedObject_ == 0;
        attachedObject_ = pageObject;
        if (firstFrame) draw(host, page, ImVec2(-FLT_MAX, -FLT_MAX), false);
    }
}

void SettingsUi::draw(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page, ImVec2 mouse, bool down) {
    Current current(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = kFrameSeconds;
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(kWindowSize);
    ImGui::Begin("Vandrel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    host.callPlugin(host::Call::Settings, {}, [&] { page.DrawSettings(); });
    ImGui::End();
    ImGui::Render();
}

void SettingsUi::frame(host::Host& host, TrovekMod::Plugin::PluginSettingsWindow& page, std::uint64_t pageObject,
                       int control, float along, bool down) {
    begin(host, page, pageObject);
    ImVec2 mouse;
    {
        Current current(context_);
        mouse = pointOn(control, along);
    }
    draw(host, page, mouse, down);
}

}  // namespace fuzzing
