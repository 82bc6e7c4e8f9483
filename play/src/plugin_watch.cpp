// Polling the plugin's file for a new build that has settled.
#include "play/src/plugin_watch.h"

#include <sys/stat.h>

#include <utility>

namespace play {

namespace {

constexpr auto kPollEvery = std::chrono::milliseconds(50);
// A linker writes its output in a few bursts; one that has not changed for
// this long is whole.
constexpr auto kSettle = std::chrono::milliseconds(200);

}  // namespace

PluginWatch::PluginWatch(std::string path) : path_(std::move(path)) {
    loaded_ = stampNow();
    seen_ = loaded_;
}

PluginWatch::Stamp PluginWatch::stampNow() const {
    struct stat status {};
    if (::stat(path_.c_str(), &status) != 0) return {};
    return Stamp{true, static_cast<std::uint64_t>(status.st_ino), static_cast<std::int64_t>(status.st_size),
                 static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

bool PluginWatch::poll(Clock::time_point now) {
    if (now - lastPoll_ < kPollEvery) return false;
    lastPoll_ = now;
    const Stamp stamp = stampNow();
    if (stamp != seen_) {
        seen_ = stamp;
        seenSince_ = now;
        return false;
    }
    if (!seen_.exists || seen_ == loaded_ || now - seenSince_ < kSettle) return false;
    loaded_ = seen_;
    return true;
}

}  // namespace play
