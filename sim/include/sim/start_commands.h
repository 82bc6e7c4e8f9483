#pragma once

// The console commands a run starts with: --exec, and the drill's own start
// command added unless they run it; and the drill's own commands by name.

#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

// The console refused commands of --exec (each message as the console gave it).
class ExecRefused : public std::runtime_error {
public:
    explicit ExecRefused(std::vector<std::string> messages);
    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::vector<std::string> messages_;
};

// The console command that starts the drill, and the one that ends it.
inline constexpr const char* kStartCommand = "beginVandrel";
inline constexpr const char* kExitCommand = "exitVandrel";

// The commands to run: `exec` as given, followed by the start command unless
// it already runs that.
std::string commandsToRun(const std::string& exec);

}  // namespace sim
