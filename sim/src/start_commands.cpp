// The --exec commands with the drill's start command added, and the refusal of those the console will not take.
#include "sim/start_commands.h"

#include "host/console_text.h"

namespace sim {

namespace {

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "; ") + line;
    return text;
}

}  // namespace

ExecRefused::ExecRefused(std::vector<std::string> messages)
    : std::runtime_error("--exec: " + joinLines(messages)), messages_(std::move(messages)) {}

std::string commandsToRun(const std::string& exec) {
    for (const auto& words : host::splitCommands(exec)) {
        if (words.front() == kStartCommand) return exec;
    }
    const bool blank = host::splitCommands(exec).empty();
    return blank ? std::string(kStartCommand) : exec + "; " + kStartCommand;
}

}  // namespace sim
