#pragma once

// Callbacks handed to the host can outlive the object they were made for: a
// host that keeps the library loaded and creates the plugin again still holds
// the old value-changed callbacks, notifiers and queued Execute items, and
// runs them. Each such callback carries a watch on its object's token and
// does nothing once the token is gone. Only the object holds the token, so it
// goes exactly when the object does.

#include <memory>

class LifeToken {
public:
    LifeToken() = default;
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

    using Watch = std::weak_ptr<const void>;
    Watch watch() const { return token_; }

private:
    std::shared_ptr<const void> token_ = std::make_shared<const char>('\0');
};

// Whether the object a watch was taken from still exists. The host delivers
// callbacks one at a time on one thread, so nothing can free the object
// between this test and the callback's use of it.
inline bool alive(const LifeToken::Watch& watch) { return !watch.expired(); }
