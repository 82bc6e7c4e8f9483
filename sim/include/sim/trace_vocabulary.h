#pragma once

// The trace's words in one place: the keys that give each line its shape and
// the simulator's own line kinds with their fields, in the order written.
// The calls' names (the fire kinds, "Class::Method") are the journal's, in
// host/journal_call.h. The writer, the readers and the docs' check all read
// these, so a field is added or renamed here and nowhere else.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "trovekmod/value_types.h"

namespace sim::trace {

// ------------------------------------------------------- the lines' shapes
// {"session":{...}}, {"t":MS,"fire":KIND,"args":[...]},
// {"t":MS,"op":"Class::Method","obj":OBJ,"args":[...],"ret":R},
// {"t":MS,"sim":KIND,<the kind's fields>}.
inline constexpr std::string_view kSessionKey = "session";
inline constexpr std::string_view kTimeKey = "t";
inline constexpr std::string_view kFireKey = "fire";
inline constexpr std::string_view kOpKey = "op";
inline constexpr std::string_view kObjKey = "obj";
inline constexpr std::string_view kArgsKey = "args";
inline constexpr std::string_view kRetKey = "ret";
inline constexpr std::string_view kSimKey = "sim";

// ------------------------------------------------- the simulator's lines
// What a field holds, and so how it is written.
enum class FieldType {
    Position,  // a Vector: [x,y,z], three numbers
    Point,     // a Vector2F: [x,y], two numbers
    Input,     // a ControllerInput: its 32 bytes as 64 hex digits in a string
    Flag,      // a bool: true or false
    Count,     // a whole number
    Text,      // a string
};

struct Field {
    std::string_view name;
    FieldType type;
};

template <std::size_t N>
struct SimKind {
    std::string_view name;
    std::array<Field, N> fields;
};

// Whenever the input the car drives with changes (the keeper bot's own, or
// the drill's override).
inline constexpr SimKind<2> kInput{"input", {{{"input", FieldType::Input}, {"overridden", FieldType::Flag}}}};
// Whenever the input the driver gives changes, before the plugin's input
// hooks: the keeper bot's, a person's, or a recording's.
inline constexpr SimKind<1> kDrive{"drive", {{{"input", FieldType::Input}}}};
// A console line a person typed, run at the start of its frame.
inline constexpr SimKind<1> kTyped{"typed", {{{"line", FieldType::Text}}}};
// At a person's asking, the plugin unloaded and its library loaded again at
// the start of the frame, and whether it loaded.
inline constexpr SimKind<1> kReload{"reload", {{{"loaded", FieldType::Flag}}}};
// The session was taken back to this frame (a person's rewind): what came
// after it, up to frame `from`, was dropped, and the run goes on from here.
// Written at the start of the frame it rejoined, before the frame's actions.
inline constexpr SimKind<1> kRewind{"rewind", {{{"from", FieldType::Count}}}};
// The settings page shown or hidden, or its pointer moved, pressed or let
// go; while shown, the page runs a frame after each simulated frame.
inline constexpr SimKind<3> kPage{
    "page", {{{"shown", FieldType::Flag}, {"pointer", FieldType::Point}, {"down", FieldType::Flag}}}};
// The last line: the frames run, how the run ended, and the digest (XXH3,
// 64 bits, in hex) of every byte before this line.
inline constexpr SimKind<3> kEnd{
    "end", {{{"frames", FieldType::Count}, {"ended", FieldType::Text}, {"digest", FieldType::Text}}}};
// Each new contact of the player's car with the ball.
inline constexpr SimKind<2> kTouch{"touch", {{{"ball", FieldType::Position}, {"car", FieldType::Position}}}};
// The ball wholly past the defended goal line.
inline constexpr SimKind<1> kGoal{"goal", {{{"ball", FieldType::Position}}}};
// A shot got away (keeper_bot.h, shotGotAway): the keeper's next touch of
// it clears it, a save.
inline constexpr SimKind<1> kClear{"clear", {{{"ball", FieldType::Position}}}};

// Any kind, for code that goes through them all (readers, the docs' check).
struct SimKindView {
    std::string_view name;
    std::span<const Field> fields;

    template <std::size_t N>
    constexpr SimKindView(const SimKind<N>& kind) : name(kind.name), fields(kind.fields) {}
};

inline constexpr std::array<SimKindView, 10> kSimKinds{kInput, kDrive,  kTyped, kReload, kRewind,
                                                       kPage,  kTouch, kGoal,  kClear,  kEnd};

// The kind of that name, if the vocabulary has one.
constexpr std::optional<SimKindView> simKindNamed(std::string_view name) {
    for (const SimKindView& kind : kSimKinds) {
        if (kind.name == name) return kind;
    }
    return std::nullopt;
}

// --------------------------------------------- what the writer may be given
namespace detail {

// The type of value a field takes; none for any other type.
template <typename Value>
constexpr std::optional<FieldType> fieldTypeOf() {
    using Plain = std::remove_cvref_t<Value>;
    if constexpr (std::is_same_v<Plain, Vector>) return FieldType::Position;
    else if constexpr (std::is_same_v<Plain, Vector2F>) return FieldType::Point;
    else if constexpr (std::is_same_v<Plain, ControllerInput>) return FieldType::Input;
    else if constexpr (std::is_same_v<Plain, bool>) return FieldType::Flag;
    else if constexpr (std::is_same_v<Plain, std::int64_t>) return FieldType::Count;
    else if constexpr (std::is_same_v<Plain, std::string_view>) return FieldType::Text;
    else return std::nullopt;
}

}  // namespace detail

// Whether `Values` are the kind's fields, one each, in its order: what the
// writer checks when it is compiled.
template <const auto& Kind, typename... Values>
constexpr bool takes() {
    constexpr std::array<std::optional<FieldType>, sizeof...(Values)> given{detail::fieldTypeOf<Values>()...};
    if (given.size() != Kind.fields.size()) return false;
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (given[i] != Kind.fields[i].type) return false;
    }
    return true;
}

namespace detail {

// The names are written as they are, unescaped: none may need escaping.
constexpr bool plainName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') return false;
    }
    return true;
}

}  // namespace detail

static_assert(
    [] {
        for (std::size_t i = 0; i < kSimKinds.size(); ++i) {
            if (!detail::plainName(kSimKinds[i].name)) return false;
            for (std::size_t j = 0; j < i; ++j) {
                if (kSimKinds[j].name == kSimKinds[i].name) return false;
            }
            for (std::size_t f = 0; f < kSimKinds[i].fields.size(); ++f) {
                const std::string_view field = kSimKinds[i].fields[f].name;
                // The first two keys of a sim line are the clock and the kind.
                if (!detail::plainName(field) || field == kTimeKey || field == kSimKey) return false;
                for (std::size_t g = 0; g < f; ++g) {
                    if (kSimKinds[i].fields[g].name == field) return false;
                }
            }
        }
        return true;
    }(),
    "every sim kind and field has a plain name of its own");

}  // namespace sim::trace
