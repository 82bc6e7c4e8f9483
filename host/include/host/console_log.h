#pragma once

// What the console has printed, in order: the plugin's log lines, the
// console's answers and refusals, and the host's reports of plugin callbacks
// that threw. An echo, when set, sees each line as it is printed.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace host {

class ConsoleLog {
public:
    void add(std::string line) {
        if (echo_) echo_(line);
        lines_.push_back(std::move(line));
    }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    void setEcho(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }

private:
    std::vector<std::string> lines_;
    std::function<void(const std::string&)> echo_;
};

}  // namespace host
