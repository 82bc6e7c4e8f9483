#pragma once

// Writes journal records as the JSON Lines of a trace. Each line is formatted
// straight into a buffer (the trace writer's); the string forms are for the
// callers that want one line or one value.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "host/journal.h"
#include "sim/float_text.h"
#include "sim/setting_table.h"
#include "sim/trace_vocabulary.h"

namespace sim {

using TraceBuffer = fmt::memory_buffer;

// The shortest decimal text that reads back to the same 32-bit float.
std::string formatFloat(float value);
std::string formatValue(const host::ValueView& value);
std::string jsonString(std::string_view text);

// The trace's layout, written in the session line: a reader refuses a trace
// of another. 2: the driver's inputs, a person's doings and the end line are
// recorded, so that the run can be played again.
inline constexpr int kTraceFormat = 2;

// The first line of a trace: what a reader needs to replay the run. The
// settings, in the table's order (setting_table.h), are written around the
// run's facts as the line has always had them: those that lead, then the
// facts, then the rest.
struct TraceSession {
    std::vector<RecordedSetting> settings;
    float ballRadius = 0.0f;
    double clockStart = 0.0;
    std::vector<std::pair<std::string, std::string>> cvars;  // name, value text, in registration order
};

// The text of the clock reading last written. Every line of a frame has the
// same reading, so a writer that keeps one of these formats it once a frame.
struct TraceClockText {
    bool held = false;
    std::uint64_t bits = 0;  // of the reading, so that even a NaN matches itself
    std::size_t size = 0;
    char text[kMaxNumberText];
};

// What appendSimLine (below) writes, for a kind and values already checked
// to match it.
void appendSimFields(TraceBuffer& out, double t, trace::SimKindView kind, std::span<const host::ValueView> values);

// Each appends one line, without its newline.
void appendTraceLine(TraceBuffer& out, const host::JournalRecord& record, TraceClockText* clock = nullptr);
void appendSessionLine(TraceBuffer& out, const TraceSession& session);

// A host-side event that is no call across the boundary, such as a goal
// physically scored: {"t":T,"sim":KIND,<the kind's fields>}. The values are
// the kind's fields in its order (sim/trace_vocabulary.h), checked when
// compiled: a line cannot carry a field the vocabulary lacks.
template <const auto& Kind, typename... Values>
void appendSimLine(TraceBuffer& out, double t, const Values&... values) {
    static_assert(trace::takes<Kind, Values...>(), "a sim line takes its kind's fields, in order");
    const host::ValueView views[sizeof...(Values)] = {host::ValueView(values)...};
    appendSimFields(out, t, Kind, views);
}

std::string traceLine(const host::JournalRecord& record);
std::string sessionLine(const TraceSession& session);
template <const auto& Kind, typename... Values>
std::string simLine(double t, const Values&... values) {
    TraceBuffer out;
    appendSimLine<Kind>(out, t, values...);
    return fmt::to_string(out);
}

}  // namespace sim
