#pragma once

// Every call across the plugin boundary, in order: the host's calls into the
// plugin ("fires") and the plugin's calls into the host ("ops").

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "trovekmod/value_types.h"

namespace host {

struct Null {
    friend bool operator==(Null, Null) = default;
};

using Value = std::variant<Null, bool, std::int64_t, float, double, std::string, Vector, Vector2F,
                           LinearColor, Rotator, ControllerInput>;

struct JournalEntry {
    double t = 0.0;
    bool fire = false;         // true: host called the plugin; false: plugin called the host
    std::string name;          // fire kind ("hook", "notifier", ...) or "Class::Method"
    std::string obj;           // ops only: what the call acted on
    std::vector<Value> args;
    std::optional<Value> ret;  // ops only; empty for void
};

class Journal {
public:
    using Sink = std::function<void(const JournalEntry&)>;

    // Recording is off until something wants it; when off, the wrappers skip
    // building entries altogether.
    bool enabled() const { return keep_ || static_cast<bool>(sink_); }
    void setKeep(bool keep) { keep_ = keep; }
    void setSink(Sink sink) { sink_ = std::move(sink); }

    void record(JournalEntry entry) {
        if (sink_) sink_(entry);
        if (keep_) entries_.push_back(std::move(entry));
    }
    const std::vector<JournalEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    bool keep_ = false;
    Sink sink_;
    std::vector<JournalEntry> entries_;
};

}  // namespace host
