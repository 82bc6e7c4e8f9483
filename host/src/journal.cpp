// Converting between journal records, which view a call's values, and entries that own them.
#include "host/journal.h"

#include <algorithm>
#include <type_traits>
#include <stdexcept>

namespace host {

// A linear search over the name table; an unknown name gives nullopt, which RecordOf turns into an
// exception.
std::optional<Call> callNamed(std::string_view name) {
    const auto found = std::find_if(kCallNames.begin(), kCallNames.end(),
                                    [&](const CallName& entry) { return entry.name == name; });
    if (found == kCallNames.end()) return std::nullopt;
    return found->call;
}

Value ownedValue(const ValueView& value) {
    return std::visit(
        [](const auto& v) -> Value {
            // Text is copied here, so the entry can outlive the buffer the view pointed into.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string_view>) return std::string(v);
            else return v;
        },
        value);
}

// A string's view points into value itself, so value must outlive the result and stay unchanged.
// The visitor takes v by reference for the same reason: a view of a local copy would dangle.
ValueView viewOf(const Value& value) {
    return std::visit(
        [](const auto& v) -> ValueView {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) return std::string_view(v);
            else return v;
        },
        value);
}

JournalEntry ownedEntry(const JournalRecord& record) {
    JournalEntry entry;
    entry.t = record.t;
    entry.fire = record.fire();
    entry.name = record.name();
    entry.obj = record.obj;
    entry.args.reserve(record.args.size());
    for (const auto& arg : record.args) entry.args.push_back(ownedValue(arg));
    // A null ret leaves entry.ret empty, which is distinct from a returned Null value.
    if (record.ret) entry.ret = ownedValue(*record.ret);
    return entry;
}

RecordOf::RecordOf(const JournalEntry& entry) {
    const std::optional<Call> call = callNamed(entry.name);
    // The name must also be of the right sort: an op's name in an entry marked as a fire is
    // refused like an unknown one.
    if (!call || isFire(*call) != entry.fire) {
        throw std::invalid_argument("no " + std::string(entry.fire ? "fire" : "op") + " is named '" + entry.name + "'");
    }
    for (const auto& arg : entry.args) args_.push_back(viewOf(arg));
    record_.t = entry.t;
    record_.call = *call;
    record_.obj = entry.obj;
    // Set only once args_ is full, since a later push_back could move the elements being viewed.
    record_.args = args_;
    if (entry.ret) {
        ret_ = viewOf(*entry.ret);
        record_.ret = &ret_;
    }
}

}  // namespace host
