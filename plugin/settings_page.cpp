// The plugin's page among the host's plugin settings. Immediate mode: every
// widget is issued anew on each call and shows its variable's current value;
// the page keeps nothing between calls.
#include <imgui.h>

#include "drill/console_variables.h"
#include "plugin/vandrel.h"

namespace {

// The text goes in as an argument, never as the format: a '%' in it is shown,
// not interpreted.
void tooltipWhileHovered(const char* text) {
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

// An on/off variable as a checkbox; written only when the player clicks.
void checkboxFor(CVarWrapper variable, const drill::ConsoleVariable& row) {
    bool on = variable.getBoolValue();
    if (ImGui::Checkbox(row.label, &on)) variable.setValue(on ? 1 : 0);
    if (row.tooltip != nullptr) tooltipWhileHovered(row.tooltip);
}

// A whole-number variable as a slider, written back on every call, moved or
// not: the host decides whether an unchanged value counts as a change.
void sliderFor(CVarWrapper variable, const drill::ConsoleVariable& row) {
    int value = variable.getIntValue();
    ImGui::SliderInt(row.label, &value, row.sliderMin, row.sliderMax, row.sliderFormat);
    if (row.tooltip != nullptr) tooltipWhileHovered(row.tooltip);
    variable.setValue(value);
}

}  // namespace

std::string Vandrel::GetSettingsTitle() { return "Vandrel"; }

void Vandrel::AttachUiContext(std::uintptr_t context) {
    // This library carries its own copy of Dear ImGui; it must be the very
    // version and data layout the host's context was built with.
    IMGUI_CHECKVERSION();
    ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(context));
}

void Vandrel::DrawSettings() {
    // A host that draws the page before handing over its context gets nothing
    // drawn rather than a crash.
    if (ImGui::GetCurrentContext() == nullptr) return;

    if (ImGui::Button("Enter Vandrel")) {
        // The run is started by the host later, outside its UI frame.
        // The host may run it after this plugin object is gone.
        gameWrapper->Execute([this, watch = life_.watch()](GameWrapper*) {
            if (alive(watch)) cvarManagerWrapper->executeCommand("beginVandrel", true);
        });
    }
    tooltipWhileHovered("Enter Vandrel (must be in freeplay)");

    // Each control in its place on the page. A variable the host no longer
    // has ends the page there.
    for (const std::size_t index : drill::kPageOrder) {
        const drill::ConsoleVariable& row = drill::kConsoleVariables[index];
        CVarWrapper variable = cvarManagerWrapper->getCvar(row.name);
        if (!variable) return;
        switch (row.control) {
            case drill::PageControl::Checkbox: checkboxFor(variable, row); break;
            case drill::PageControl::Slider: sliderFor(variable, row); break;
        }
    }
}
