// Running what the plugin queued through Execute, once each and through the plugin guard.
#include "host/execute_queue.h"

namespace host {

void ExecuteQueue::run() {
    auto queue = std::move(queue_);
    queue_.clear();
    for (auto& fn : queue) {
        guard_.call(Call::Execute, {}, [&] { fn(&game_); });
    }
}

}  // namespace host
