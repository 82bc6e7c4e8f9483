// The plugin's page among the host's plugin settings.
#include "vandrel.h"

std::string Vandrel::GetSettingsTitle() { return "Vandrel"; }

void Vandrel::AttachUiContext(std::uintptr_t) {}

void Vandrel::DrawSettings() {}
