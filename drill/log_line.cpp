#include "log_line.h"

#include <fmt/format.h>

std::shared_ptr<CVarManagerWrapper> sharedCvarManager;

void logLine(const std::string& message) {
    if (!sharedCvarManager) return;
    sharedCvarManager->log(fmt::format("{}", message));
}
