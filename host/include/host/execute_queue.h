#pragma once

// What the plugin handed GameWrapper::Execute: run once each, with the game
// handle, after the frame's drawables. An item queued while the queue runs
// waits for the next run.

#include <functional>
#include <vector>

#include "host/plugin_guard.h"
#include "trovekmod/wrappers.h"

namespace host {

class ExecuteQueue {
public:
    ExecuteQueue(PluginGuard& guard, GameWrapper& game) : guard_(guard), game_(game) {}
    ExecuteQueue(const ExecuteQueue&) = delete;
    ExecuteQueue& operator=(const ExecuteQueue&) = delete;

    void enqueue(std::function<void(GameWrapper*)> fn) { queue_.push_back(std::move(fn)); }
    void run();
    int count() const { return static_cast<int>(queue_.size()); }
    void clear() { queue_.clear(); }

private:
    PluginGuard& guard_;
    GameWrapper& game_;
    std::vector<std::function<void(GameWrapper*)>> queue_;
};

}  // namespace host
