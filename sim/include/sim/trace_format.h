#pragma once

// Writes journal entries as the JSON Lines of a trace.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/journal.h"

namespace sim {

// The shortest decimal text that reads back to the same 32-bit float.
std::string formatFloat(float value);
std::string formatValue(const host::Value& value);
std::string jsonString(const std::string& text);
std::string traceLine(const host::JournalEntry& entry);

// The first line of a trace: what a reader needs to replay the run.
struct TraceSession {
    std::optional<std::uint32_t> seed;  // empty: nothing seeded the C library's rand()
    int frameHz = 0;
    float ballRadius = 0.0f;
    double clockStart = 0.0;
    std::vector<std::pair<std::string, std::string>> cvars;  // name, value text, in registration order
};
std::string sessionLine(const TraceSession& session);

// A host-side event that is no call across the boundary, such as a goal
// physically scored: {"t":T,"sim":KIND,<fields in the order given>}.
using TraceFields = std::vector<std::pair<std::string, host::Value>>;
std::string simLine(double t, const std::string& kind, const TraceFields& fields);

}  // namespace sim
