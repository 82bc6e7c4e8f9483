#include "sim/trace_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/compile.h>

#include "host/utf8_text.h"

namespace sim {

using host::JournalRecord;
using host::Null;
using host::ValueView;

// A trace has a line for every call across the boundary, several per frame:
// every piece goes straight into the one buffer, with no string in between.
namespace {

void append(TraceBuffer& out, std::string_view text) { out.append(text.data(), text.data() + text.size()); }

void appendNonFinite(TraceBuffer& out, double value) {
    if (std::isnan(value)) append(out, "\"nan\"");
    else append(out, value > 0 ? "\"inf\"" : "\"-inf\"");
}

void appendFloat(TraceBuffer& out, float value) {
    if (!std::isfinite(value)) return appendNonFinite(out, value);
    fmt::format_to(fmt::appender(out), FMT_COMPILE("{}"), value);
}

void appendDouble(TraceBuffer& out, double value) {
    if (!std::isfinite(value)) return appendNonFinite(out, value);
    fmt::format_to(fmt::appender(out), FMT_COMPILE("{}"), value);
}

// Plain printable ASCII, the bulk of every text, goes in runs.
constexpr bool plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

void appendJsonString(TraceBuffer& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        std::size_t run = i;
        while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
        append(out, text.substr(i, run - i));
        if ((i = run) == text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Well-formed UTF-8 goes as it is; any other byte as the text
            // \xHH, the one rule of host/utf8_text.h.
            if (const std::size_t length = host::utf8SequenceAt(text, i); length > 0) {
                append(out, text.substr(i, length));
                i += length;
            } else {
                fmt::format_to(fmt::appender(out), "\\\\x{:02X}", c);
                ++i;
            }
            continue;
        }
        switch (c) {
            case '"': append(out, "\\\""); break;
            case '\\': append(out, "\\\\"); break;
            case '\b': append(out, "\\b"); break;
            case '\f': append(out, "\\f"); break;
            case '\n': append(out, "\\n"); break;
            case '\r': append(out, "\\r"); break;
            case '\t': append(out, "\\t"); break;
            default: fmt::format_to(fmt::appender(out), "\\u{:04x}", c);
        }
        ++i;
    }
    out.push_back('"');
}

template <typename... Floats>
void appendFloatArray(TraceBuffer& out, Floats... values) {
    out.push_back('[');
    bool first = true;
    ((first ? void() : out.push_back(','), appendFloat(out, values), first = false), ...);
    out.push_back(']');
}

struct ValueAppender {
    TraceBuffer& out;
    void operator()(Null) const { append(out, "null"); }
    void operator()(bool v) const { append(out, v ? "true" : "false"); }
    void operator()(std::int64_t v) const { fmt::format_to(fmt::appender(out), FMT_COMPILE("{}"), v); }
    void operator()(float v) const { appendFloat(out, v); }
    void operator()(double v) const { appendDouble(out, v); }
    void operator()(std::string_view v) const { appendJsonString(out, v); }
    void operator()(const Vector& v) const { appendFloatArray(out, v.X, v.Y, v.Z); }
    void operator()(const Vector2F& v) const { appendFloatArray(out, v.X, v.Y); }
    void operator()(const LinearColor& v) const { appendFloatArray(out, v.R, v.G, v.B, v.A); }
    void operator()(const Rotator& v) const { fmt::format_to(fmt::appender(out), "[{},{},{}]", v.Pitch, v.Yaw, v.Roll); }
    void operator()(const ControllerInput& v) const {
        static constexpr char kDigits[] = "0123456789abcdef";
        unsigned char bytes[sizeof(ControllerInput)];
        std::memcpy(bytes, &v, sizeof bytes);
        char text[2 * sizeof bytes + 2];
        char* at = text;
        *at++ = '"';
        for (unsigned char b : bytes) {
            *at++ = kDigits[b >> 4];
            *at++ = kDigits[b & 0xf];
        }
        *at++ = '"';
        out.append(text, at);
    }
};

void appendValue(TraceBuffer& out, const ValueView& value) { std::visit(ValueAppender{out}, value); }

template <typename Append>
std::string formatted(Append&& appendTo) {
    TraceBuffer out;
    appendTo(out);
    return fmt::to_string(out);
}

}  // namespace

std::string formatFloat(float value) {
    return formatted([&](TraceBuffer& out) { appendFloat(out, value); });
}

std::string formatValue(const ValueView& value) {
    return formatted([&](TraceBuffer& out) { appendValue(out, value); });
}

std::string jsonString(std::string_view text) {
    return formatted([&](TraceBuffer& out) { appendJsonString(out, text); });
}

// The calls' names are written as they are: none needs escaping.
static_assert(std::all_of(host::kCallNames.begin(), host::kCallNames.end(), [](const host::CallName& call) {
    return std::all_of(call.name.begin(), call.name.end(), [](char c) { return plain(static_cast<unsigned char>(c)); });
}));

void appendTraceLine(TraceBuffer& out, const JournalRecord& record) {
    append(out, "{\"t\":");
    appendDouble(out, record.t);
    append(out, record.fire() ? ",\"fire\":\"" : ",\"op\":\"");
    append(out, record.name());
    out.push_back('"');
    if (!record.fire()) {
        append(out, ",\"obj\":");
        appendJsonString(out, record.obj);
    }
    append(out, ",\"args\":[");
    for (std::size_t i = 0; i < record.args.size(); ++i) {
        if (i > 0) out.push_back(',');
        appendValue(out, record.args[i]);
    }
    out.push_back(']');
    if (!record.fire() && record.ret) {
        append(out, ",\"ret\":");
        appendValue(out, *record.ret);
    }
    out.push_back('}');
}

void appendSessionLine(TraceBuffer& out, const TraceSession& session) {
    append(out, "{\"session\":{\"seed\":");
    if (session.seed) fmt::format_to(fmt::appender(out), "{}", *session.seed);
    else append(out, "null");
    fmt::format_to(fmt::appender(out), ",\"frame_hz\":{}", session.frameHz);
    append(out, ",\"ball_radius\":");
    appendFloat(out, session.ballRadius);
    append(out, ",\"clock_start\":");
    appendDouble(out, session.clockStart);
    append(out, ",\"cvars\":{");
    for (std::size_t i = 0; i < session.cvars.size(); ++i) {
        if (i > 0) out.push_back(',');
        appendJsonString(out, session.cvars[i].first);
        out.push_back(':');
        appendJsonString(out, session.cvars[i].second);
    }
    append(out, "}}}");
}

void appendSimLine(TraceBuffer& out, double t, std::string_view kind, TraceFields fields) {
    append(out, "{\"t\":");
    appendDouble(out, t);
    append(out, ",\"sim\":");
    appendJsonString(out, kind);
    for (const auto& [key, value] : fields) {
        out.push_back(',');
        appendJsonString(out, key);
        out.push_back(':');
        appendValue(out, value);
    }
    out.push_back('}');
}

std::string traceLine(const JournalRecord& record) {
    return formatted([&](TraceBuffer& out) { appendTraceLine(out, record); });
}

std::string sessionLine(const TraceSession& session) {
    return formatted([&](TraceBuffer& out) { appendSessionLine(out, session); });
}

std::string simLine(double t, std::string_view kind, TraceFields fields) {
    return formatted([&](TraceBuffer& out) { appendSimLine(out, t, kind, fields); });
}

}  // namespace sim
