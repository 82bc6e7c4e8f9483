#pragma once

// Every call across the plugin boundary, in order: the host's calls into the
// plugin ("fires") and the plugin's calls into the host ("ops").
//
// The journal runs on every frame while anything reads it, so a call is
// recorded without touching the heap: a JournalRecord names the call by id,
// and its object and text arguments are views of storage that outlives the
// record() call (literals, the wrapper's own parameters, the hook table, the
// console variable). An observer that keeps anything copies it. A call that
// no observer reads is not recorded at all: enabled(call) is false and the
// host builds nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/journal_call.h"
#include "trovekmod/value_types.h"

namespace host {

struct Null {
    friend bool operator==(Null, Null) = default;
};

// A value owned: what a kept entry holds.
using Value = std::variant<Null, bool, std::int64_t, float, double, std::string, Vector, Vector2F,
                           LinearColor, Rotator, ControllerInput>;
// The same value with its text as a view: what a record carries.
using ValueView = std::variant<Null, bool, std::int64_t, float, double, std::string_view, Vector, Vector2F,
                               LinearColor, Rotator, ControllerInput>;

Value ownedValue(const ValueView& value);
ValueView viewOf(const Value& value);

// One call as it happens; valid only for the record() call it is given to.
struct JournalRecord {
    double t = 0.0;
    Call call = Call::Load;
    std::string_view obj;              // ops only: what the call acted on
    std::span<const ValueView> args;
    // Ops only; null for void. A pointer, not an optional: a record is made
    // for every call read, and an empty optional of a variant this size is
    // zero-filled whole, a tenth of the cost of a fire.
    const ValueView* ret = nullptr;

    bool fire() const { return isFire(call); }
    std::string_view name() const { return callName(call); }
};

// A record kept: owning copies, for the tests that read the journal back.
struct JournalEntry {
    double t = 0.0;
    bool fire = false;         // true: host called the plugin; false: plugin called the host
    std::string name;          // fire kind ("hook", "notifier", ...) or "Class::Method"
    std::string obj;           // ops only: what the call acted on
    std::vector<Value> args;
    std::optional<Value> ret;  // ops only; empty for void
};

JournalEntry ownedEntry(const JournalRecord& record);

// A kept (or hand-made) entry seen as a record again, for code that reads
// records; it views `entry`, which must outlive it. Throws
// std::invalid_argument for a name that is no call's.
class RecordOf {
public:
    explicit RecordOf(const JournalEntry& entry);
    RecordOf(const RecordOf&) = delete;
    RecordOf& operator=(const RecordOf&) = delete;
    const JournalRecord& operator*() const { return record_; }

private:
    std::vector<ValueView> args_;
    ValueView ret_;
    JournalRecord record_;
};

class Journal {
public:
    using Sink = std::function<void(const JournalRecord&)>;

    // Whether anything reads `call`; when not, the host records nothing of it.
    bool enabled(Call call) const { return wanted_.has(call); }

    // Keeps every call as an owning entry (a test's view of the journal).
    void setKeep(bool keep) {
        keep_ = keep;
        update();
    }
    // The observer of the calls in `calls`; an empty sink reads nothing.
    void setSink(Sink sink, CallSet calls = CallSet::all()) {
        sink_ = std::move(sink);
        sinkCalls_ = sink_ ? calls : CallSet{};
        update();
    }

    void record(const JournalRecord& record) {
        if (sinkCalls_.has(record.call)) sink_(record);
        if (keep_) entries_.push_back(ownedEntry(record));
    }
    const std::vector<JournalEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    void update() { wanted_ = (keep_ ? CallSet::all() : CallSet{}) | sinkCalls_; }

    bool keep_ = false;
    Sink sink_;
    CallSet sinkCalls_;
    CallSet wanted_;
    std::vector<JournalEntry> entries_;
};

}  // namespace host
