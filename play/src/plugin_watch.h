#pragma once

// --watch: the plugin's file, polled for a new build (its inode, size or
// modification time changed) that has then stood still for a moment, so a
// build still being written is not loaded half-made. A file that goes
// missing is waited for.

#include <chrono>
#include <cstdint>
#include <string>

namespace play {

class PluginWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit PluginWatch(std::string path);
    // True once per settled new file: the time to load it again.
    bool poll(Clock::time_point now);

private:
    struct Stamp {
        bool exists = false;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stampNow() const;

    std::string path_;
    Stamp loaded_;  // the file as last loaded (or found at the start)
    Stamp seen_;    // as last polled
    Clock::time_point seenSince_;
    Clock::time_point lastPoll_;
};

}  // namespace play
