// Journal records and simulator events formatted as trace lines, straight into one buffer.
//
// Index of this file:
//   [SECTION] Room in the buffer
//   [SECTION] Pieces of a line
//   [SECTION] JSON strings
//   [SECTION] Values
//   [SECTION] One value or string
//   [SECTION] Call lines
//   [SECTION] Session line
//   [SECTION] Sim lines
//   [SECTION] Lines as strings
#include "sim/trace_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "host/utf8_text.h"
#include "sim/float_text.h"

namespace sim {

using host::JournalRecord;
using host::Null;
using host::ValueView;

// ---------------------------------------------------------------- [SECTION] Room in the buffer
// A trace has a line for every call across the boundary, several per frame.
// A line is written straight into the one buffer through a pointer: room for
// the most the line can take is made once, each piece is written without a
// check of its own, and the buffer is then cut back to what was written.
namespace {

// The most a JSON string of `size` bytes takes: every byte at most six
// ("\u001f"; a byte that is not UTF-8 takes five, "\\xFF"), and the quotes.
constexpr std::size_t stringBound(std::size_t size) { return 6 * size + 2; }

// What a value takes at most: a text by its size, any other kind no more
// than four floats in brackets.
constexpr std::size_t kNonTextBound = 4 * kMaxNumberText + 5;
std::size_t boundOf(const ValueView& value) {
    const auto* text = std::get_if<std::string_view>(&value);
    return text != nullptr ? stringBound(text->size()) : kNonTextBound;
}

// Room for `bytes` more at the end of `out`; close() cuts it back to what was written.
char* open(TraceBuffer& out, std::size_t bytes) {
    const std::size_t size = out.size();
    out.resize(size + bytes);
    return out.data() + size;
}

void close(TraceBuffer& out, const char* end) { out.resize(static_cast<std::size_t>(end - out.data())); }

// ---------------------------------------------------------------- [SECTION] Pieces of a line
template <std::size_t N>
char* put(char* at, const char (&literal)[N]) {
    std::memcpy(at, literal, N - 1);
    return at + (N - 1);
}

// A key with the punctuation around it (`{"t":`, `,"args":[`), made once
// from the vocabulary's name and copied in one move of a size known when compiled.
struct KeyText {
    char text[32] = {};
    std::size_t size = 0;
    constexpr KeyText(std::string_view before, std::string_view key, std::string_view after) {
        for (std::string_view piece : {before, key, after}) {
            for (char c : piece) text[size++] = c;
        }
    }
    constexpr std::string_view view() const { return {text, size}; }
};

constexpr KeyText kLineStart{"{\"", trace::kTimeKey, "\":"};
constexpr KeyText kArgsStart{",\"", trace::kArgsKey, "\":["};
constexpr KeyText kRetStart{",\"", trace::kRetKey, "\":"};
constexpr KeyText kSimStart{",\"", trace::kSimKey, "\":\""};
constexpr KeyText kSessionStart{"{\"", trace::kSessionKey, "\":{"};

char* put(char* at, const KeyText& key) {
    std::memcpy(at, key.text, key.size);
    return at + key.size;
}

char* put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char* putNonFinite(char* at, double value) {
    if (std::isnan(value)) return put(at, "\"nan\"");
    return value > 0 ? put(at, "\"inf\"") : put(at, "\"-inf\"");
}

char* putFloat(char* at, float value) { return std::isfinite(value) ? writeShortest(at, value) : putNonFinite(at, value); }

char* putDouble(char* at, double value) { return std::isfinite(value) ? writeShortest(at, value) : putNonFinite(at, value); }

// ---------------------------------------------------------------- [SECTION] JSON strings
// Plain printable ASCII, the bulk of every text, goes as it is.
constexpr bool plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

struct PlainBytes {
    bool is[256];
    constexpr PlainBytes() : is() {
        for (int c = 0; c < 256; ++c) is[c] = plain(static_cast<unsigned char>(c));
    }
};
constexpr PlainBytes kPlain;

constexpr char kHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

// Whether all the bytes of `word` (eight or four) are plain.
template <typename Word>
constexpr bool plainWord(Word word) {
    constexpr Word kOnes = static_cast<Word>(0x0101010101010101u);
    constexpr Word kHighs = static_cast<Word>(0x8080808080808080u);
    const auto anyZero = [](Word x) { return static_cast<Word>((x - kOnes) & ~x & kHighs); };
    const auto control = static_cast<Word>((word - 0x20 * kOnes) & ~word & kHighs);  // some byte below 0x20
    return (control | (word & kHighs) | anyZero(word ^ static_cast<Word>('"' * kOnes)) |
            anyZero(word ^ static_cast<Word>('\\' * kOnes))) == 0;
}

template <typename Word>
Word load(const char* from) {
    Word word;
    std::memcpy(&word, from, sizeof word);
    return word;
}

template <typename Word>
void store(char* to, Word word) {
    std::memcpy(to, &word, sizeof word);
}

// How many of the first bytes of `text` are plain and already copied to
// `to`, one to one: eight bytes a step, the last step overlapping the one
// before it, and a short text in two overlapping halves. A trace's texts are
// mostly short names ("canvas", "ball") and hook names, all plain.
std::size_t copyPlain(char* to, std::string_view text) {
    const char* from = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            const auto word = load<std::uint64_t>(from + i);
            if (!plainWord(word)) return i;
            store(to + i, word);
        }
        if (i < size) {
            const auto last = load<std::uint64_t>(from + size - 8);
            if (!plainWord(last)) return i;
            store(to + size - 8, last);
        }
        return size;
    }
    if (size >= 4) {
        const auto first = load<std::uint32_t>(from);
        const auto last = load<std::uint32_t>(from + size - 4);
        if (!plainWord(first) || !plainWord(last)) return 0;
        store(to, first);
        store(to + size - 4, last);
        return size;
    }
    return 0;
}

// The rest of `text` from `i` on, byte by byte, escaping what needs it: a
// call of its own, so that the plain path above stays short.
char* putEscaped(char* at, std::string_view text, std::size_t i) {
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (kPlain.is[c]) {
            *at++ = static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            // Well-formed UTF-8 goes as it is; any other byte as the text
            // \xHH, the one rule of host/utf8_text.h.
            if (const std::size_t length = host::utf8SequenceAt(text, i); length > 0) {
                at = put(at, text.substr(i, length));
                i += length;
            } else {
                at = put(at, "\\\\x");
                *at++ = kUpperHex[c >> 4];
                *at++ = kUpperHex[c & 0xf];
                ++i;
            }
            continue;
        }
        switch (c) {
            case '"': at = put(at, "\\\""); break;
            case '\\': at = put(at, "\\\\"); break;
            case '\b': at = put(at, "\\b"); break;
            case '\f': at = put(at, "\\f"); break;
            case '\n': at = put(at, "\\n"); break;
            case '\r': at = put(at, "\\r"); break;
            case '\t': at = put(at, "\\t"); break;
            default:
                at = put(at, "\\u00");
                *at++ = kHex[c >> 4];
                *at++ = kHex[c & 0xf];
        }
        ++i;
    }
    return at;
}

char* putJsonString(char* at, std::string_view text) {
    *at++ = '"';
    const std::size_t plain = copyPlain(at, text);
    at += plain;
    if (plain < text.size()) at = putEscaped(at, text, plain);
    *at++ = '"';
    return at;
}

// ---------------------------------------------------------------- [SECTION] Values
// Each number with a comma after it; the last comma becomes the bracket.
template <typename... Floats>
char* putFloatArray(char* at, Floats... values) {
    *at++ = '[';
    ((at = putFloat(at, values), *at++ = ','), ...);
    at[-1] = ']';
    return at;
}

struct ValuePutter {
    char* at;
    char* operator()(Null) const { return put(at, "null"); }
    char* operator()(bool v) const { return v ? put(at, "true") : put(at, "false"); }
    char* operator()(std::int64_t v) const { return writeInteger(at, v); }
    char* operator()(float v) const { return putFloat(at, v); }
    char* operator()(double v) const { return putDouble(at, v); }
    char* operator()(std::string_view v) const { return putJsonString(at, v); }
    char* operator()(const Vector& v) const { return putFloatArray(at, v.X, v.Y, v.Z); }
    char* operator()(const Vector2F& v) const { return putFloatArray(at, v.X, v.Y); }
    char* operator()(const LinearColor& v) const { return putFloatArray(at, v.R, v.G, v.B, v.A); }
    char* operator()(const Rotator& v) const {
        char* to = at;
        *to++ = '[';
        to = writeInteger(to, v.Pitch);
        *to++ = ',';
        to = writeInteger(to, v.Yaw);
        *to++ = ',';
        to = writeInteger(to, v.Roll);
        *to++ = ']';
        return to;
    }
    char* operator()(const ControllerInput& v) const {
        unsigned char bytes[sizeof(ControllerInput)];
        std::memcpy(bytes, &v, sizeof bytes);
        char* to = at;
        *to++ = '"';
        for (unsigned char b : bytes) {
            *to++ = kHex[b >> 4];
            *to++ = kHex[b & 0xf];
        }
        *to++ = '"';
        return to;
    }
};

char* putValue(char* at, const ValueView& value) { return std::visit(ValuePutter{at}, value); }

void appendValue(TraceBuffer& out, const ValueView& value) { close(out, putValue(open(out, boundOf(value)), value)); }

void appendJsonString(TraceBuffer& out, std::string_view text) {
    close(out, putJsonString(open(out, stringBound(text.size())), text));
}

void appendDouble(TraceBuffer& out, double value) { close(out, putDouble(open(out, kMaxNumberText), value)); }

void append(TraceBuffer& out, std::string_view text) { out.append(text.data(), text.data() + text.size()); }

template <typename Append>
std::string formatted(Append&& appendTo) {
    TraceBuffer out;
    appendTo(out);
    return fmt::to_string(out);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] One value or string
std::string formatFloat(float value) {
    return formatted([&](TraceBuffer& out) { close(out, putFloat(open(out, kMaxNumberText), value)); });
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

// ---------------------------------------------------------------- [SECTION] Call lines
namespace {

// What follows the clock on every line of a call, up to what varies:
// `,"op":"NAME","obj":` for an op, `,"fire":"NAME","args":[` for a fire.
// Each is padded to a fixed size, so that it is copied in a few fixed moves.
struct CallPrefixes {
    static constexpr std::size_t kPadded = 64;
    struct Prefix {
        char text[kPadded];
        std::size_t size;
    };
    std::array<Prefix, host::kCallCount> of;

    constexpr CallPrefixes() : of() {
        for (std::size_t i = 0; i < of.size(); ++i) {
            const host::Call call = host::kCallNames[i].call;
            const std::string_view name = host::kCallNames[i].name;
            const KeyText head{",\"", host::isFire(call) ? trace::kFireKey : trace::kOpKey, "\":\""};
            const KeyText tail = host::isFire(call) ? KeyText{"\",\"", trace::kArgsKey, "\":["}
                                                    : KeyText{"\",\"", trace::kObjKey, "\":"};
            Prefix& prefix = of[i];
            for (char c : head.view()) prefix.text[prefix.size++] = c;
            for (char c : name) prefix.text[prefix.size++] = c;
            for (char c : tail.view()) prefix.text[prefix.size++] = c;
        }
    }
};
constexpr CallPrefixes kCallPrefixes;
static_assert(std::all_of(host::kCallNames.begin(), host::kCallNames.end(), [](const host::CallName& call) {
    return call.name.size() + 16 <= CallPrefixes::kPadded;
}), "every call's prefix fits its padded size");

}  // namespace

void appendTraceLine(TraceBuffer& out, const JournalRecord& record, TraceClockText* clock) {
    const bool fire = record.fire();
    // {"t":T,"op":"NAME","obj":OBJ,"args":[...],"ret":RET}, or
    // {"t":T,"fire":"NAME","args":[...]}; the fixed copies below may write
    // past their text, which the next piece overwrites.
    std::size_t bound =
        kLineStart.size + kMaxNumberText + CallPrefixes::kPadded + kArgsStart.size + record.args.size() + kRetStart.size + 2;
    if (!fire) bound += stringBound(record.obj.size());
    for (const auto& arg : record.args) bound += boundOf(arg);
    if (!fire && record.ret) bound += boundOf(*record.ret);

    char* at = open(out, bound);
    at = put(at, kLineStart);
    if (clock == nullptr) {
        at = putDouble(at, record.t);
    } else {
        std::uint64_t bits;
        std::memcpy(&bits, &record.t, sizeof bits);
        if (!clock->held || clock->bits != bits) {
            clock->size = static_cast<std::size_t>(putDouble(clock->text, record.t) - clock->text);
            clock->bits = bits;
            clock->held = true;
        }
        std::memcpy(at, clock->text, sizeof clock->text);
        at += clock->size;
    }
    const auto& prefix = kCallPrefixes.of[static_cast<std::size_t>(record.call)];
    std::memcpy(at, prefix.text, sizeof prefix.text);
    at += prefix.size;
    if (!fire) {
        at = putJsonString(at, record.obj);
        at = put(at, kArgsStart);
    }
    for (std::size_t i = 0; i < record.args.size(); ++i) {
        if (i > 0) *at++ = ',';
        at = putValue(at, record.args[i]);
    }
    *at++ = ']';
    if (!fire && record.ret) {
        at = put(at, kRetStart);
        at = putValue(at, *record.ret);
    }
    *at++ = '}';
    close(out, at);
}

// ---------------------------------------------------------------- [SECTION] Session line
void appendSettingValue(TraceBuffer& out, const SettingValue& value) {
    if (const auto* on = std::get_if<bool>(&value)) {
        append(out, *on ? "true" : "false");
    } else if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        fmt::format_to(fmt::appender(out), "{}", *whole);
    } else if (const auto* number = std::get_if<double>(&value)) {
        appendDouble(out, *number);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        appendJsonString(out, *text);
    } else {
        append(out, "null");
    }
}

void appendSessionSettings(TraceBuffer& out, const TraceSession& session, bool leading, bool& first) {
    for (const RecordedSetting& setting : session.settings) {
        if (setting.row->sessionLeads != leading) continue;
        if (!first) out.push_back(',');
        first = false;
        out.push_back('"');
        append(out, setting.row->recordKey);
        append(out, "\":");
        appendSettingValue(out, setting.value);
    }
}

void appendSessionLine(TraceBuffer& out, const TraceSession& session) {
    append(out, kSessionStart.view());
    bool first = true;
    appendSessionSettings(out, session, true, first);
    if (!first) out.push_back(',');
    append(out, "\"ball_radius\":");
    appendValue(out, session.ballRadius);
    append(out, ",\"clock_start\":");
    appendDouble(out, session.clockStart);
    append(out, ",\"cvars\":{");
    for (std::size_t i = 0; i < session.cvars.size(); ++i) {
        if (i > 0) out.push_back(',');
        appendJsonString(out, session.cvars[i].first);
        out.push_back(':');
        appendJsonString(out, session.cvars[i].second);
    }
    out.push_back('}');
    first = false;
    appendSessionSettings(out, session, false, first);
    fmt::format_to(fmt::appender(out), ",\"format\":{}}}}}", kTraceFormat);
}

// ---------------------------------------------------------------- [SECTION] Sim lines
void appendSimFields(TraceBuffer& out, double t, trace::SimKindView kind, std::span<const ValueView> values) {
    // {"t":T,"sim":"KIND","FIELD":VALUE,...}, written as a call's line is: room
    // made once, then each piece. The vocabulary's names need no escaping
    // (checked there), so they go as they are.
    std::size_t bound = kLineStart.size + kMaxNumberText + kSimStart.size + kind.name.size() + 2;
    for (std::size_t i = 0; i < values.size(); ++i) bound += kind.fields[i].name.size() + 4 + boundOf(values[i]);
    char* at = open(out, bound);
    at = put(at, kLineStart);
    at = putDouble(at, t);
    at = put(at, kSimStart);
    at = put(at, kind.name);
    *at++ = '"';
    for (std::size_t i = 0; i < values.size(); ++i) {
        at = put(at, ",\"");
        at = put(at, kind.fields[i].name);
        at = put(at, "\":");
        at = putValue(at, values[i]);
    }
    *at++ = '}';
    close(out, at);
}

// ---------------------------------------------------------------- [SECTION] Lines as strings
std::string traceLine(const JournalRecord& record) {
    return formatted([&](TraceBuffer& out) { appendTraceLine(out, record); });
}

std::string sessionLine(const TraceSession& session) {
    return formatted([&](TraceBuffer& out) { appendSessionLine(out, session); });
}

}  // namespace sim
