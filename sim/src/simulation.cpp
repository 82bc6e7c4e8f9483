// The --exec commands with the drill's start command added, and a whole run played through one drill session.
#include "sim/simulation.h"

#include "host/console_text.h"
#include "sim/drill_session.h"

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

const char* driverName(Driver driver) { return driver == Driver::Person ? "person" : "bot"; }

std::string commandsToRun(const std::string& exec) {
    for (const auto& words : host::splitCommands(exec)) {
        if (words.front() == kStartCommand) return exec;
    }
    const bool blank = host::splitCommands(exec).empty();
    return blank ? std::string(kStartCommand) : exec + "; " + kStartCommand;
}

RunResult runSimulation(const SimSettings& settings, const SessionListeners& listeners, TraceWriter* trace,
                        const std::atomic<bool>* stop) {
    DrillSession session(settings, listeners, trace, stop);
    session.startDrill();
    while (!session.over()) session.stepFrame();
    return session.finish();
}

}  // namespace sim
