#pragma once

// The digest of a trace's bytes as its end line gives it: XXH3, 64 bits,
// written as 16 lower-case hex digits. The writer takes every byte before
// the end line; a reader takes them again to know the trace unedited.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sim {

class TraceDigest {
public:
    TraceDigest();
    ~TraceDigest();
    TraceDigest(const TraceDigest&) = delete;
    TraceDigest& operator=(const TraceDigest&) = delete;

    void take(std::string_view bytes);
    // Forgets every byte taken.
    void reset();
    // Of every byte taken so far; taking more after it goes on from there.
    std::uint64_t value() const;
    std::string hex() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sim
