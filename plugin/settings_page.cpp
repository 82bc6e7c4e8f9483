// The plugin's page among the host's plugin settings. Immediate mode: every
// widget is issued anew on each call and shows its variable's current value;
// the page keeps nothing between calls.
#include <imgui.h>

#include "vandrel.h"

namespace {

// The text goes in as an argument, never as the format: a '%' in it is shown,
// not interpreted.
void tooltipWhileHovered(const char* text) {
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

// An on/off variable as a checkbox; written only when the player clicks.
void switchFor(CVarWrapper variable, const char* label, const char* tooltip) {
    bool on = variable.getBoolValue();
    if (ImGui::Checkbox(label, &on)) variable.setValue(on ? 1 : 0);
    tooltipWhileHovered(tooltip);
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

    CVarWrapper preShotMovement = cvarManagerWrapper->getCvar("preShotMovement");
    if (!preShotMovement) return;
    switchFor(preShotMovement, "Warp ball position before shot", "Toggle rapid movement of the ball prior to the shot");

    CVarWrapper disableControls = cvarManagerWrapper->getCvar("disableControls");
    if (!disableControls) return;
    switchFor(disableControls, "Disable controls prior to shot",
              "Toggle on to disable controls prior to the shot, preventing you from guessing and forcing you to "
              "react in a shorter period of time ");

    CVarWrapper randomSpawns = cvarManagerWrapper->getCvar("enable_random_spawns");
    if (!randomSpawns) return;
    switchFor(randomSpawns, "Enable multiple different spawn locations for the car to be randomly selected for each shot",
              "Toggle on to randomize the car spawn point on each shot");

    CVarWrapper difficulty = cvarManagerWrapper->getCvar("vandrel_difficulty");
    if (!difficulty) return;
    int value = difficulty.getIntValue();
    ImGui::SliderInt("Difficulty", &value, 0, 999, "%d");
    // Written back on every call, moved or not; the host decides whether an
    // unchanged value counts as a change.
    difficulty.setValue(value);
}
