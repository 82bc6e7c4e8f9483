#pragma once

// The drill's one way to the host console. Part of the drill, not of the
// plugin entry, so the engine needs nothing from the code that creates it;
// the plugin sets the console when it loads.

#include <memory>
#include <string>

#include "trovekmod/wrappers.h"

// The console every part of the plugin writes to; set when the plugin loads.
extern std::shared_ptr<CVarManagerWrapper> sharedCvarManager;

// Writes one line to the host console. The message is always shown as it
// stands: braces in it are text, never formatting.
void logLine(const std::string& message);
