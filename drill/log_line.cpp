// The console manager the drill logs through, and its one logging call.
#include "drill/log_line.h"

#include <fmt/format.h>

std::shared_ptr<CVarManagerWrapper> sharedCvarManager;

void logLine(const std::string& message) {
    if (!sharedCvarManager) return;
    sharedCvarManager->log(fmt::format("{}", message));
}
