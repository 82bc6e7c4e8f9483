// Host events read from fuzz input bytes (biased towards the drill's edge values), written back as bytes, described.
//
// Index of this file:
//   [SECTION] Edge values
//   [SECTION] Reading
//   [SECTION] Writing
//   [SECTION] Describing
#include "fuzz/host_events.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "fuzz/overloaded.h"
#include "host/world.h"

namespace fuzzing {

namespace {

// ---------------------------------------------------------------- [SECTION] Edge values
constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Values of a ball or a car that sit on the drill's edges, or break
// arithmetic: the goal line with and without a radius, the goal-area limit,
// the mouth's frame, zero, denormals, the ends of the float range, NaN.
constexpr std::array kSpecialFloats = {
    0.0f,     -0.0f,    1.0f,       -1.0f,      17.0f,   91.25f,     92.75f,    100.0f,   160.0f,     321.0f,
    321.3875f, 400.0f,  642.775f,   892.755f,   1000.0f, -1900.0f,   -4500.0f,  -4499.99f, -5120.0f,  -5120.01f,
    -5211.25f, -5300.0f, -5560.0f,  1e-45f,     1e30f,   1e38f,      FLT_MAX,   -FLT_MAX,  kFloatInf, -kFloatInf,
    kFloatNaN,
};

// Clock readings a host might hand over: the simulated start, zero, the end
// of exact whole milliseconds in a double, the ends of the range, NaN.
constexpr std::array kSpecialClocks = {
    1767225600000.0, 0.0, -1.0, 9007199254740992.0, 1e18, -1e18, DBL_MAX, -DBL_MAX, kInf, -kInf, kNaN,
};

// Steps that meet the drill's deadlines: a 120 Hz and a 60 Hz frame, the
// pre-shot move, the result hold, the pause after a save, the car-ready wait,
// the longest fire delay, each on the deadline and just past it.
constexpr std::array kNamedSteps = {
    1000.0 / 120.0, 1000.0 / 60.0, 200.0, 201.0, 250.0, 251.0, 500.0, 501.0, 750.0, 751.0, 2000.0, 2001.0,
};

// Exponents of ten for the huge clock steps. The largest, 300, still gives a finite double, since
// the type reaches about 1.8e308.
constexpr std::array kHugePowers = {6, 9, 12, 15, 16, 18, 300};

// The values are part of the byte format, so reordering them changes what existing inputs mean.
// kStepKinds must stay last: it is the number of kinds and the reader's modulus.
enum StepKind : std::uint8_t { kZero, kSmall, kMedium, kBackward, kHugeForward, kHugeBackward, kNamed, kRaw, kStepKinds };

// Also part of the byte format. The value 0 is kLiteral, so a text read past the end of the input
// becomes a literal of length zero, an empty string.
enum TextKind : std::uint8_t { kLiteral, kRepeated, kHostile, kTextKinds };

// What a player might type as a value: empty, words, non-finite spellings,
// out-of-range numbers, blanks, hexadecimal, a comma for a point, the
// difficulties around the speed formula's zero divisor, format directives,
// command separators, a lone quote.
const std::array<std::string, 32> kHostileTexts = {
    "",       "0",     "1",      "-1",     "400.0",    "999",      "1000",     "1219",
    "1220",   "1221",  "100000", "abc",    "nan",      "inf",      "-inf",     "1e40",
    "-1e40",  "1e38",  "-3e38",  "\" 12 \"", "0x10",   "1,5",      "\"\"",     "1e-400",
    "1e400",  "{}",    "%s%n%x", "\"a;b\"", ";",       "\"",       "beginVandrel", "exitVandrel",
};

// A choice byte below this picks from a table, any other announces a value written in full. The
// special-value tables must stay no longer than this, or the index the writer stores for a late
// entry would be read as the marker for a full value.
constexpr std::uint8_t kSpecialChoices = 128;
constexpr std::size_t kMaxRepeatedText = 4096;
// The order of the alternatives in Event is the format of the first byte of every event. Inserting
// one in the middle renumbers those after it, and even one added at the end changes how larger
// bytes wrap.
constexpr int kEventKinds = static_cast<int>(std::variant_size_v<Event>);
constexpr int kVariables = static_cast<int>(std::size(drill::kConsoleVariables));

// Position of `value` in the table, or -1 when it is not there.
template <typename T, std::size_t N>
int indexOf(const std::array<T, N>& table, T value) {
    for (std::size_t i = 0; i < N; ++i) {
        // Compares bit patterns because == would never find NaN and would take -0.0 for 0.0. A NaN
        // with other bits than the table's is not found, and the writer then spells it out.
        if (std::memcmp(&table[i], &value, sizeof(T)) == 0) return static_cast<int>(i);
    }
    return -1;
}

// Turns a run-time index into a default-constructed alternative: the recursion tries N = 0, 1, 2
// and so on until N equals the index, since std::in_place_index needs a compile-time constant.
template <std::size_t N>
Event makeEvent(std::size_t index) {
    // This has to be `if constexpr`: the recursion would otherwise be compiled for an N past the
    // last alternative, where in_place_index is ill-formed.
    if constexpr (N < std::variant_size_v<Event>) {
        if (index == N) return Event(std::in_place_index<N>);
        return makeEvent<N + 1>(index);
    } else {
        // Ends the recursion. next() takes its index modulo kEventKinds, so it does not get here
        // at run time.
        return Event{};
    }
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Reading
std::uint8_t EventReader::byte() { return pos_ < size_ ? data_[pos_++] : 0; }

// Low byte first: the bytes 34 12 (hexadecimal) give 0x1234. The low byte is read in a statement
// of its own because the operands of | have no fixed order of evaluation.
std::uint16_t EventReader::u16() {
    std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
}

// Low half first, again in its own statement. The cast makes the shift unsigned; a bare 16-bit
// value would be promoted to a signed int before it moves up 16 bits.
std::uint32_t EventReader::u32() {
    std::uint32_t low = u16();
    return low | (static_cast<std::uint32_t>(u16()) << 16);
}

float EventReader::floatValue() {
    // Half the choices are the special values, half any bit pattern.
    const std::uint8_t choice = byte();
    // The modulo wraps around the 31 entries: byte 33 gives entry 2, which is 1.0f. Past the end
    // of the input the byte is 0 and the value 0.0f.
    if (choice < kSpecialChoices) return kSpecialFloats[choice % kSpecialFloats.size()];
    // Copying the bits lets the fuzzer reach every float, including denormals and NaNs with
    // unusual payloads, without breaking the aliasing rules.
    const std::uint32_t bits = u32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Each component takes one byte when special and five when spelled out, so a vector costs 3 to 15
// bytes. X, Y, Z is also the order the writer uses.
Vector EventReader::vector() {
    Vector v;
    v.X = floatValue();
    v.Y = floatValue();
    v.Z = floatValue();
    return v;
}

// One byte picks the kind, then zero to eight bytes follow for its value. The result is in
// milliseconds and may be negative, infinite or NaN.
double EventReader::clockStep() {
    switch (byte() % kStepKinds) {
        case kZero: return 0.0;
        case kSmall: return byte();
        case kMedium: return u16();
        // Runs from -1 to -65536. The extra -1 keeps this kind from spending its bytes on a step
        // of zero.
        case kBackward: return -1.0 - u16();
        case kHugeForward: return std::pow(10.0, kHugePowers[byte() % kHugePowers.size()]);
        case kHugeBackward: return -std::pow(10.0, kHugePowers[byte() % kHugePowers.size()]);
        case kNamed: return kNamedSteps[byte() % kNamedSteps.size()];
        // Only kRaw is left for this case: eight bytes taken as the bit pattern of a double, so
        // NaN and the infinities can turn up here too.
        default: {
            const std::uint64_t bits = u32() | (static_cast<std::uint64_t>(u32()) << 32);
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
    }
}

std::string EventReader::text() {
    switch (byte() % kTextKinds) {
        case kLiteral: {
            const std::size_t length = std::min<std::size_t>(u16(), size_ - std::min(pos_, size_));
            // Built from pointer and length, so zero bytes inside the text are kept instead of
            // ending it.
            std::string value(reinterpret_cast<const char*>(data_ + pos_), length);
            // The characters were copied straight from the buffer, not through byte(), so the
            // position has to be moved by hand.
            pos_ += length;
            return value;
        }
        case kRepeated: {
            const char c = static_cast<char>(byte());
            // Four bytes of input (kind, character, two of length) stand for up to 4096
            // characters, far more than an input of kMaxInputBytes could spell out.
            return std::string(u16() % (kMaxRepeatedText + 1), c);
        }
        default: return kHostileTexts[byte() % kHostileTexts.size()];
    }
}

// Builds the alternative the first byte names, then reads its fields in place. The order and width
// of the reads must match operator<< below, alternative by alternative, or everything after the
// first difference is misread. An event cut off by the end of the input gets zeros for the rest.
Event EventReader::next() {
    Event event = makeEvent<0>(byte() % kEventKinds);
    std::visit(Overloaded{
                   [&](Frame& e) {
                       e.stepMs = clockStep();
                       const std::uint8_t shape = byte();
                       // The low three bits give 0 to 7, which wrap to 1 to 6 frames: 5 means six
                       // frames, 6 means one again. Bit 6 is the touch flag and the other bits are
                       // ignored.
                       e.repeat = 1 + (shape & 0x07) % kMaxRepeat;
                       e.touch = (shape & 0x40) != 0;
                   },
                   [](Touch&) {},
                   [](Tick&) {},
                   [](Draw&) {},
                   [](RunQueue&) {},
                   [&](InputFire& e) {
                       // Seven floats in the order of the writer's list, then one byte with a bit
                       // for each of the five buttons.
                       e.produced.Throttle = floatValue();
                       e.produced.Steer = floatValue();
                       e.produced.Pitch = floatValue();
                       e.produced.Yaw = floatValue();
                       e.produced.Roll = floatValue();
                       e.produced.DodgeForward = floatValue();
                       e.produced.DodgeStrafe = floatValue();
                       const std::uint8_t bits = byte();
                       e.produced.Handbrake = bits & 1u;
                       e.produced.Jump = (bits >> 1) & 1u;
                       e.produced.ActivateBoost = (bits >> 2) & 1u;
                       e.produced.HoldingBoost = (bits >> 3) & 1u;
                       e.produced.Jumped = (bits >> 4) & 1u;
                   },
                   [&](SetClock& e) {
                       const std::uint8_t choice = byte();
                       if (choice < kSpecialChoices) {
                           e.ms = kSpecialClocks[choice % kSpecialClocks.size()];
                       } else {
                           // An offset from the simulated start: 32 bits of milliseconds reach a
                           // little under 50 days ahead.
                           e.ms = kSpecialClocks[0] + static_cast<double>(u32());
                       }
                   },
                   [&](Presence& e) {
                       // The 5 is the number of enumerators of Presence::What and has to grow with
                       // them, as does the name table in describe().
                       e.what = static_cast<Presence::What>(byte() % 5);
                       // Only a car count carries a second byte. The + 1 makes host::kMaxCars
                       // itself a possible count, along with zero.
                       if (e.what == Presence::What::CarCount) e.carCount = byte() % (host::kMaxCars + 1);
                   },
                   [&](BallLocation& e) { e.value = vector(); },
                   [&](BallVelocity& e) { e.value = vector(); },
                   [&](BallRadius& e) { e.value = floatValue(); },
                   [&](CarLocation& e) { e.value = vector(); },
                   [&](Notifier& e) {
                       // An even byte begins and an odd one exits; the writer uses 0 and 1.
                       e.begin = (byte() & 1u) == 0;
                       e.words = text();
                   },
                   [&](CvarSet& e) {
                       e.variable = byte() % kVariables;
                       e.value = text();
                   },
                   [&](ConsoleLine& e) { e.text = text(); },
                   [](Unload&) {},
                   [](Reload&) {},
                   [](Release&) {},
                   [](Recreate&) {},
                   [&](SettingsFrame& e) {
                       e.control = byte() % SettingsFrame::kControls;
                       // Dividing by 255, not 256, lets both ends of the control be hit exactly:
                       // byte 0 gives 0.0 and byte 255 gives 1.0.
                       e.along = static_cast<float>(byte()) / 255.0f;
                       const std::uint8_t bits = byte();
                       e.down = (bits & 1u) != 0;
                       e.click = (bits & 2u) != 0;
                   },
                   [&](Teardown& e) {
                       // The modulus comes from the enum's own count, and atCall runs from 0 to 3,
                       // so the first call is number 0.
                       e.how = byte() % Teardown::kHows;
                       e.atCall = byte() % Teardown::kCalls;
                       e.variable = byte() % kVariables;
                       e.value = text();
                   },
               },
               event);
    return event;
}

// ---------------------------------------------------------------- [SECTION] Writing
void EventWriter::u16(std::uint16_t value) {
    // Low byte first, as EventReader::u16 reads it.
    byte(static_cast<std::uint8_t>(value & 0xFF));
    byte(static_cast<std::uint8_t>(value >> 8));
}

void EventWriter::u32(std::uint32_t value) {
    u16(static_cast<std::uint16_t>(value & 0xFFFF));
    u16(static_cast<std::uint16_t>(value >> 16));
}

void EventWriter::floatValue(float value) {
    // The index found is below kSpecialChoices and below the table's size, so the reader's test
    // and modulo both leave it as it is. A special value costs one byte, any other five.
    const int special = indexOf(kSpecialFloats, value);
    if (special >= 0) {
        byte(static_cast<std::uint8_t>(special));
        return;
    }
    // Any byte from kSpecialChoices up would do as the marker that four bytes of bit pattern
    // follow.
    byte(0xFF);
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    u32(bits);
}

void EventWriter::vector(Vector value) {
    floatValue(value.X);
    floatValue(value.Y);
    floatValue(value.Z);
}

void EventWriter::clockStep(double ms) {
    // False for NaN, which equals nothing. Infinity passes as whole, but the upper and lower
    // bounds of the cases below keep it out of them.
    const bool whole = std::trunc(ms) == ms;
    // A named deadline first: the shortest spelling of the steps seeds use most.
    if (ms == 0.0 && !std::signbit(ms)) {
        // Negative zero is kept out here and fails the sign tests below as well, so it is written
        // raw and keeps its sign.
        byte(kZero);
    } else if (int named = indexOf(kNamedSteps, ms); named >= 0) {
        // A step of 2000 ms takes two bytes this way against three as kMedium.
        byte(kNamed);
        byte(static_cast<std::uint8_t>(named));
    } else if (whole && ms > 0.0 && ms <= 255.0) {
        byte(kSmall);
        byte(static_cast<std::uint8_t>(ms));
    } else if (whole && ms > 0.0 && ms <= 65535.0) {
        byte(kMedium);
        u16(static_cast<std::uint16_t>(ms));
    } else if (whole && ms < 0.0 && ms >= -65536.0) {
        byte(kBackward);
        // Undoes the reader's -1 - n: a step of -250 is stored as 249, and -65536 as 65535, the
        // largest value two bytes hold.
        u16(static_cast<std::uint16_t>(-ms - 1.0));
    } else {
        // What remains is written bit for bit: fractions outside the table, steps beyond 16 bits,
        // negative zero, infinities and NaN. The reader's powers of ten end up here too, in nine
        // bytes instead of two.
        byte(kRaw);
        std::uint64_t bits;
        std::memcpy(&bits, &ms, sizeof bits);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
}

void EventWriter::text(const std::string& value) {
    // Known texts come first because they cost two bytes, while even an empty literal costs three.
    for (std::size_t i = 0; i < kHostileTexts.size(); ++i) {
        if (kHostileTexts[i] == value) {
            byte(kHostile);
            byte(static_cast<std::uint8_t>(i));
            return;
        }
    }
    // The length is tested before value[0] is used, so there is a first character to compare with.
    // A run of 17 equal characters takes four bytes here instead of 20 as a literal.
    if (value.size() > 16 && value.find_first_not_of(value[0]) == std::string::npos && value.size() <= 0xFFFF) {
        byte(kRepeated);
        byte(static_cast<std::uint8_t>(value[0]));
        u16(static_cast<std::uint16_t>(value.size()));
        return;
    }
    byte(kLiteral);
    // The length field has two bytes, so a longer text is cut to its first 65535 characters.
    const std::size_t length = std::min<std::size_t>(value.size(), 0xFFFF);
    u16(static_cast<std::uint16_t>(length));
    bytes_.insert(bytes_.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(length));
}

// Writes the alternative's index, then its fields in the order next() reads them. A change to
// either function needs the same change in the other. Returns the writer, so that events can be
// chained.
EventWriter& EventWriter::operator<<(const Event& event) {
    byte(static_cast<std::uint8_t>(event.index()));
    std::visit(Overloaded{
                   [&](const Frame& e) {
                       clockStep(e.stepMs);
                       // `repeat` must be at least 1. Six frames with a touch become 5 | 0x40 =
                       // 0x45, which the reader turns back into six frames and a touch.
                       byte(static_cast<std::uint8_t>(((e.repeat - 1) % kMaxRepeat) | (e.touch ? 0x40 : 0)));
                   },
                   [](const Touch&) {},
                   [](const Tick&) {},
                   [](const Draw&) {},
                   [](const RunQueue&) {},
                   [&](const InputFire& e) {
                       for (float f : {e.produced.Throttle, e.produced.Steer, e.produced.Pitch, e.produced.Yaw,
                                       e.produced.Roll, e.produced.DodgeForward, e.produced.DodgeStrafe}) {
                           floatValue(f);
                       }
                       // Each flag has to be 0 or 1, or it would spill into its neighbour's bit.
                       byte(static_cast<std::uint8_t>(e.produced.Handbrake | (e.produced.Jump << 1) |
                                                      (e.produced.ActivateBoost << 2) |
                                                      (e.produced.HoldingBoost << 3) | (e.produced.Jumped << 4)));
                   },
                   [&](const SetClock& e) {
                       const int special = indexOf(kSpecialClocks, e.ms);
                       if (special >= 0) {
                           byte(static_cast<std::uint8_t>(special));
                       } else {
                           byte(0xFF);
                           u32(static_cast<std::uint32_t>(e.ms - kSpecialClocks[0]));
                       }
                   },
                   [&](const Presence& e) {
                       byte(static_cast<std::uint8_t>(e.what));
                       // Written for CarCount alone, since the reader takes no second byte for the
                       // other kinds.
                       if (e.what == Presence::What::CarCount) byte(static_cast<std::uint8_t>(e.carCount));
                   },
                   [&](const BallLocation& e) { vector(e.value); },
                   [&](const BallVelocity& e) { vector(e.value); },
                   [&](const BallRadius& e) { floatValue(e.value); },
                   [&](const CarLocation& e) { vector(e.value); },
                   [&](const Notifier& e) {
                       byte(e.begin ? 0 : 1);
                       text(e.words);
                   },
                   [&](const CvarSet& e) {
                       byte(static_cast<std::uint8_t>(e.variable));
                       text(e.value);
                   },
                   [&](const ConsoleLine& e) { text(e.text); },
                   [](const Unload&) {},
                   [](const Reload&) {},
                   [](const Release&) {},
                   [](const Recreate&) {},
                   [&](const SettingsFrame& e) {
                       byte(static_cast<std::uint8_t>(e.control));
                       // Rounded to the nearest of 256 positions, so the value may shift slightly:
                       // 0.5 becomes 127.5, is stored as 128 and is read back as about 0.502.
                       byte(static_cast<std::uint8_t>(std::lround(std::clamp(e.along, 0.0f, 1.0f) * 255.0f)));
                       byte(static_cast<std::uint8_t>((e.down ? 1 : 0) | (e.click ? 2 : 0)));
                   },
                   [&](const Teardown& e) {
                       byte(static_cast<std::uint8_t>(e.how));
                       byte(static_cast<std::uint8_t>(e.atCall));
                       byte(static_cast<std::uint8_t>(e.variable));
                       text(e.value);
                   },
               },
               event);
    return *this;
}

// ---------------------------------------------------------------- [SECTION] Describing
namespace {

// Quotes a text on one printable line: quotes and backslashes are escaped, control and non-ASCII
// bytes are shown in hexadecimal, so a newline appears as \x0a.
std::string shown(const std::string& text) {
    std::ostringstream out;
    out << '"';
    // Counts characters of the source text, not of the output, where one byte can take four
    // characters.
    const std::size_t limit = 60;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        // Plain char may be signed; a byte from 0x80 up would then be negative, pass for a control
        // character and index kHex out of range.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out << '\\' << text[i];
        } else if (c < 0x20 || c >= 0x7F) {
            constexpr char kHex[] = "0123456789abcdef";
            out << "\\x" << kHex[c >> 4] << kHex[c & 0xF];
        } else {
            out << text[i];
        }
    }
    out << '"';
    // The note stands after the closing quote, so it cannot be mistaken for part of the text.
    if (text.size() > limit) out << "... (" << text.size() << " characters)";
    return out.str();
}

std::string controlName(int control) {
    if (control == SettingsFrame::Nowhere) return "nowhere";
    if (control == SettingsFrame::Button) return "the start button";
    // variableOf() accepts only controls from kFirstVariable on; the two returns above have dealt
    // with the lower ones.
    const drill::ConsoleVariable& row = SettingsFrame::variableOf(control);
    return std::string("the ") + row.name + (row.control == drill::PageControl::Slider ? " slider" : " switch");
}

// The local stream has the default six significant digits, not the 17 set in describe(), so
// coordinates that differ only slightly can look the same.
std::string shown(Vector v) {
    std::ostringstream out;
    out << '(' << v.X << ", " << v.Y << ", " << v.Z << ')';
    return out.str();
}

}  // namespace

std::string describe(const Event& event) {
    std::ostringstream out;
    // Seventeen digits identify a double exactly: a 120 Hz step prints as 8.3333333333333339.
    // Single floats are shown just as long, so 0.1f appears as 0.10000000149011612.
    out.precision(17);
    std::visit(Overloaded{
                   [&](const Frame& e) {
                       out << (e.touch ? "touch frame" : "frame") << " x" << e.repeat << " step " << e.stepMs << " ms";
                   },
                   [&](const Touch&) { out << "ball-hit hooks"; },
                   [&](const Tick&) { out << "tick hooks"; },
                   [&](const Draw&) { out << "drawables"; },
                   [&](const RunQueue&) { out << "Execute queue"; },
                   [&](const InputFire& e) {
                       const ControllerInput& in = e.produced;
                       out << "input hooks after the game produced throttle " << in.Throttle << " steer " << in.Steer
                           << " jump " << in.Jump;
                   },
                   [&](const SetClock& e) { out << "clock set to " << e.ms; },
                   [&](const Presence& e) {
                       // Indexed by the enumerator's value, so the names must keep the order of
                       // Presence::What.
                       constexpr const char* kWhat[] = {"game event", "ball", "controller", "car count", "ball reset"};
                       out << "toggle " << kWhat[static_cast<int>(e.what)];
                       if (e.what == Presence::What::CarCount) out << " = " << e.carCount;
                   },
                   [&](const BallLocation& e) { out << "ball location " << shown(e.value); },
                   [&](const BallVelocity& e) { out << "ball velocity " << shown(e.value); },
                   [&](const BallRadius& e) { out << "ball radius " << e.value; },
                   [&](const CarLocation& e) { out << "car location " << shown(e.value); },
                   [&](const Notifier& e) {
                       out << (e.begin ? "beginVandrel" : "exitVandrel") << " words " << shown(e.words);
                   },
                   [&](const CvarSet& e) {
                       out << drill::kConsoleVariables[e.variable].name << " set to " << shown(e.value);
                   },
                   [&](const ConsoleLine& e) { out << "console line " << shown(e.text); },
                   [&](const Unload&) { out << "unload"; },
                   [&](const Reload&) { out << "reload"; },
                   [&](const Release&) { out << "release the plugin object, library kept"; },
                   [&](const Recreate&) { out << "re-create the plugin object in the loaded library"; },
                   [&](const SettingsFrame& e) {
                       // Both flags can be set in one event, and then it is described as a click.
                       out << "settings page: " << (e.click ? "click on " : e.down ? "press on " : "mouse over ")
                           << controlName(e.control) << " at " << e.along;
                   },
                   [&](const Teardown& e) {
                       // In the order of Teardown::How, whose value is the index.
                       constexpr const char* kHow[] = {"exitVandrel", "a release", "an unload"};
                       out << drill::kConsoleVariables[e.variable].name << " set to " << shown(e.value)
                           << " at call " << e.atCall << " of the plugin's teardown in " << kHow[e.how];
                   },
               },
               event);
    return out.str();
}

}  // namespace fuzzing
