/*
 * Turns journal entries, session settings and simulation events into JSON text, one object per
 * line and without the line end. The line builders append piece by piece, which fixes the order of
 * the keys. Journal values go through formatValue, which picks a ValueFormatter overload by the
 * type held, and text goes through jsonString for quoting and escaping. No state is kept between
 * calls.
 */
#include "host/trace_format.h"

#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace host {

namespace {

// Only for values already found not finite: a finite one would come out as an infinity. NaN is
// tested first because it compares false with 0 and would otherwise read as "-inf".
std::string nonFinite(double value) {
    if (std::isnan(value)) return "\"nan\"";
    return value > 0 ? "\"inf\"" : "\"-inf\"";
}

struct ValueFormatter {
    std::string operator()(Null) const { return "null"; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(std::int64_t v) const { return fmt::format("{}", v); }
    std::string operator()(float v) const { return formatFloat(v); }
    std::string operator()(double v) const { return std::isfinite(v) ? fmt::format("{}", v) : nonFinite(v); }
    std::string operator()(const std::string& v) const { return jsonString(v); }
    std::string operator()(const Vector& v) const {
        return "[" + formatFloat(v.X) + "," + formatFloat(v.Y) + "," + formatFloat(v.Z) + "]";
    }
    std::string operator()(const Vector2F& v) const { return "[" + formatFloat(v.X) + "," + formatFloat(v.Y) + "]"; }
    std::string operator()(const LinearColor& v) const {
        return "[" + formatFloat(v.R) + "," + formatFloat(v.G) + "," + formatFloat(v.B) + "," + formatFloat(v.A) + "]";
    }
    std::string operator()(const Rotator& v) const { return fmt::format("[{},{},{}]", v.Pitch, v.Yaw, v.Roll); }
    // Writes the object's bytes in memory order, two hex digits each, so a byte of 10 becomes 0a.
    // The text therefore depends on the struct's layout and the machine's byte order.
    std::string operator()(const ControllerInput& v) const {
        unsigned char bytes[sizeof(ControllerInput)];
        std::memcpy(bytes, &v, sizeof bytes);
        std::string hex = "\"";
        for (unsigned char b : bytes) hex += fmt::format("{:02x}", b);
        return hex + "\"";
    }
};

}  // namespace

// Stays in float so that the shortest digits that read back are chosen: 0.1f gives 0.1, where
// widening to double first would give 0.10000000149011612.
std::string formatFloat(float value) {
    if (!std::isfinite(value)) return nonFinite(value);
    return fmt::format("{}", value);
}

std::string formatValue(const Value& value) { return std::visit(ValueFormatter{}, value); }

std::string jsonString(const std::string& text) {
    // Bytes that are not valid UTF-8 become the replacement character instead of making dump
    // throw. Newlines in the text are escaped, so the result stays on one line.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string traceLine(const JournalEntry& entry) {
    std::string line = "{\"t\":" + formatValue(entry.t);
    if (entry.fire) {
        line += ",\"fire\":" + jsonString(entry.name);
    } else {
        line += ",\"op\":" + jsonString(entry.name) + ",\"obj\":" + jsonString(entry.obj);
    }
    line += ",\"args\":[";
    for (std::size_t i = 0; i < entry.args.size(); ++i) {
        if (i > 0) line += ",";
        line += formatValue(entry.args[i]);
    }
    line += "]";
    // An op without a result has no "ret" key, while one that returned Null has "ret":null. A
    // fire's result is left out even if set.
    if (!entry.fire && entry.ret) line += ",\"ret\":" + formatValue(*entry.ret);
    return line + "}";
}

std::string sessionLine(const TraceSession& session) {
    std::string line = "{\"session\":{\"seed\":";
    // A missing seed is written as null, so the key is present either way.
    line += session.seed ? fmt::format("{}", *session.seed) : "null";
    line += ",\"frame_hz\":" + fmt::format("{}", session.frameHz);
    line += ",\"ball_radius\":" + formatFloat(session.ballRadius);
    line += ",\"clock_start\":" + formatValue(session.clockStart);
    line += ",\"cvars\":{";
    for (std::size_t i = 0; i < session.cvars.size(); ++i) {
        if (i > 0) line += ",";
        line += jsonString(session.cvars[i].first) + ":" + jsonString(session.cvars[i].second);
    }
    // The braces close cvars, session and the outer object, in that order.
    return line + "}}}";
}

std::string simLine(double t, const std::string& kind, const TraceFields& fields) {
    std::string line = "{\"t\":" + formatValue(t) + ",\"sim\":" + jsonString(kind);
    // Fields follow in the order given, and a repeated key is written again, not merged.
    for (const auto& [key, value] : fields) line += "," + jsonString(key) + ":" + formatValue(value);
    return line + "}";
}

}  // namespace host
