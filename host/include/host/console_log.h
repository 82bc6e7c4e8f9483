#pragma once

// What the console has printed, in order: the plugin's log lines, the
// console's answers and refusals, and the host's reports of plugin callbacks
// that threw. An echo, when set, sees each line as it is printed.
//
// Only the latest lines are kept (at most kKeptLines, of at most kKeptBytes
// together, though always the last line), so a plugin that logs every frame
// of a long run cannot fill the memory; the echo sees every line.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace host {

class ConsoleLog {
public:
    static constexpr std::size_t kKeptLines = 10'000;
    static constexpr std::size_t kKeptBytes = 1'000'000;

    void add(std::string line) {
        if (echo_) echo_(line);
        bytes_ += line.size();
        lines_.push_back(std::move(line));
        // The oldest go in batches, so a line costs the same however many came before.
        if (lines_.size() > 2 * kKeptLines || bytes_ > 2 * kKeptBytes) dropOldest();
    }
    // The latest lines, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() {
        lines_.clear();
        bytes_ = 0;
    }
    void setEcho(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }

private:
    void dropOldest() {
        std::size_t drop = 0;
        while (drop + 1 < lines_.size() && (lines_.size() - drop > kKeptLines || bytes_ > kKeptBytes)) {
            bytes_ -= lines_[drop].size();
            ++drop;
        }
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
    }

    std::vector<std::string> lines_;
    std::size_t bytes_ = 0;  // of the kept lines' texts
    std::function<void(const std::string&)> echo_;
};

}  // namespace host
