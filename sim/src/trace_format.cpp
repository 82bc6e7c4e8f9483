#include "sim/trace_format.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include <fmt/format.h>

#include "host/utf8_text.h"

namespace sim {

using host::JournalEntry;
using host::Null;
using host::Value;

// A trace has a line for every call across the boundary, several per frame,
// so each line is built by appending to one string rather than by joining
// temporary ones.
namespace {

void appendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) out += "\"nan\"";
    else out += value > 0 ? "\"inf\"" : "\"-inf\"";
}

void appendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) return appendNonFinite(out, value);
    fmt::format_to(std::back_inserter(out), "{}", value);
}

void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Well-formed UTF-8 goes as it is; any other byte as the text
            // \xHH, the one rule of host/utf8_text.h.
            if (const std::size_t length = host::utf8SequenceAt(text, i); length > 0) {
                out.append(text, i, length);
                i += length;
            } else {
                fmt::format_to(std::back_inserter(out), "\\\\x{:02X}", c);
                ++i;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
                else out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
}

template <typename... Floats>
void appendFloatArray(std::string& out, Floats... values) {
    out += '[';
    bool first = true;
    ((out += first ? "" : ",", appendFloat(out, values), first = false), ...);
    out += ']';
}

struct ValueAppender {
    std::string& out;
    void operator()(Null) const { out += "null"; }
    void operator()(bool v) const { out += v ? "true" : "false"; }
    void operator()(std::int64_t v) const { fmt::format_to(std::back_inserter(out), "{}", v); }
    void operator()(float v) const { appendFloat(out, v); }
    void operator()(double v) const {
        if (std::isfinite(v)) fmt::format_to(std::back_inserter(out), "{}", v);
        else appendNonFinite(out, v);
    }
    void operator()(const std::string& v) const { appendJsonString(out, v); }
    void operator()(const Vector& v) const { appendFloatArray(out, v.X, v.Y, v.Z); }
    void operator()(const Vector2F& v) const { appendFloatArray(out, v.X, v.Y); }
    void operator()(const LinearColor& v) const { appendFloatArray(out, v.R, v.G, v.B, v.A); }
    void operator()(const Rotator& v) const { fmt::format_to(std::back_inserter(out), "[{},{},{}]", v.Pitch, v.Yaw, v.Roll); }
    void operator()(const ControllerInput& v) const {
        static constexpr char kDigits[] = "0123456789abcdef";
        unsigned char bytes[sizeof(ControllerInput)];
        std::memcpy(bytes, &v, sizeof bytes);
        out += '"';
        for (unsigned char b : bytes) {
            out += kDigits[b >> 4];
            out += kDigits[b & 0xf];
        }
        out += '"';
    }
};

void appendValue(std::string& out, const Value& value) { std::visit(ValueAppender{out}, value); }

}  // namespace

std::string formatFloat(float value) {
    std::string out;
    appendFloat(out, value);
    return out;
}

std::string formatValue(const Value& value) {
    std::string out;
    appendValue(out, value);
    return out;
}

std::string jsonString(const std::string& text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

std::string traceLine(const JournalEntry& entry) {
    std::string line;
    line.reserve(160);
    line += "{\"t\":";
    appendValue(line, entry.t);
    if (entry.fire) {
        line += ",\"fire\":";
        appendJsonString(line, entry.name);
    } else {
        line += ",\"op\":";
        appendJsonString(line, entry.name);
        line += ",\"obj\":";
        appendJsonString(line, entry.obj);
    }
    line += ",\"args\":[";
    for (std::size_t i = 0; i < entry.args.size(); ++i) {
        if (i > 0) line += ',';
        appendValue(line, entry.args[i]);
    }
    line += ']';
    if (!entry.fire && entry.ret) {
        line += ",\"ret\":";
        appendValue(line, *entry.ret);
    }
    line += '}';
    return line;
}

std::string sessionLine(const TraceSession& session) {
    std::string line = "{\"session\":{\"seed\":";
    line += session.seed ? fmt::format("{}", *session.seed) : "null";
    line += ",\"frame_hz\":" + fmt::format("{}", session.frameHz);
    line += ",\"ball_radius\":" + formatFloat(session.ballRadius);
    line += ",\"clock_start\":" + formatValue(session.clockStart);
    line += ",\"cvars\":{";
    for (std::size_t i = 0; i < session.cvars.size(); ++i) {
        if (i > 0) line += ",";
        line += jsonString(session.cvars[i].first) + ":" + jsonString(session.cvars[i].second);
    }
    return line + "}}}";
}

std::string simLine(double t, const std::string& kind, const TraceFields& fields) {
    std::string line = "{\"t\":";
    appendValue(line, t);
    line += ",\"sim\":";
    appendJsonString(line, kind);
    for (const auto& [key, value] : fields) {
        line += ',';
        appendJsonString(line, key);
        line += ':';
        appendValue(line, value);
    }
    line += '}';
    return line;
}

}  // namespace sim
