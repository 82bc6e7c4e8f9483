// The simulator's settings as one table, and reading each from its text.
#include "sim/setting_table.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "host/console_text.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// These three throw std::bad_variant_access when the value holds another type, so a row's set must
// be given the type that its kind stands for.
std::int64_t whole(const SettingValue& value) { return std::get<std::int64_t>(value); }
double decimal(const SettingValue& value) { return std::get<double>(value); }
// Refers into the value it is given, so the result must not outlive that value.
const std::string& text(const SettingValue& value) { return std::get<std::string>(value); }

// Rows in the order --help lists them and the records write them.
const std::array kRows{
    SettingRow{
        .option = "--seed",
        .typeName = "N",
        .kind = SettingKind::Whole,
        .low = 0,
        .high = 4294967295.0,
        .help = "Calls srand(N) once before the plugin loads, and seeds the keeper bot's own generator; without it "
                "nothing calls srand (as in a real game) and the bot's generator starts from 0 (0 to 4294967295)",
        .example = "7",
        .recordKey = "seed",
        .sessionLeads = true,
        .summaryTopLevel = true,
        .get = [](const SimSettings& s) -> SettingValue {
            // No seed and seed 0 are different settings, so a missing one is given as monostate
            // and not as a number.
            if (!s.seed) return std::monostate{};
            return static_cast<std::int64_t>(*s.seed);
        },
        .set =
            [](SimSettings& s, const SettingValue& v) {
                // Takes back what get gives for no seed, so a value read from one settings object
                // can be set on another. The row's upper bound is the largest 32-bit unsigned
                // number, so a value in range loses nothing in the cast.
                if (std::holds_alternative<std::monostate>(v)) s.seed.reset();
                else s.seed = static_cast<std::uint32_t>(whole(v));
            },
    },
    SettingRow{
        .option = "--frame-hz",
        .typeName = "HZ",
        .kind = SettingKind::Whole,
        .low = 20,
        .high = 1000,
        .help = "Frames per simulated second, 20 to 1000",
        .example = "60",
        .recordKey = "frame_hz",
        .sessionLeads = true,
        .get = [](const SimSettings& s) -> SettingValue { return std::int64_t{s.frameHz}; },
        .set = [](SimSettings& s, const SettingValue& v) { s.frameHz = static_cast<int>(whole(v)); },
    },
    SettingRow{
        .option = "",  // --play, or the recording --inputs plays
        .typeName = "",
        .kind = SettingKind::Text,
        .help = "Who drove the car: the keeper bot, or a person",
        .example = "person",
        .recordKey = "driver",
        .get = [](const SimSettings& s) -> SettingValue { return std::string(driverName(s.driver)); },
        .set =
            [](SimSettings& s, const SettingValue& v) {
                // Only the exact name of the person driver selects it; any other text, the empty
                // one included, gives the bot.
                s.driver = text(v) == driverName(Driver::Person) ? Driver::Person : Driver::Bot;
            },
    },
    SettingRow{
        .option = "--keeper-skill",
        .typeName = "SKILL",
        .kind = SettingKind::Decimal,
        .low = 0.0,
        .high = 1.0,
        .help = "The keeper bot's skill, 0 (slow) to 1 (sharp)",
        .example = "0.25",
        .recordKey = "keeper_skill",
        .get = [](const SimSettings& s) -> SettingValue { return s.keeperSkill; },
        .set = [](SimSettings& s, const SettingValue& v) { s.keeperSkill = decimal(v); },
    },
    SettingRow{
        .option = "--max-seconds",
        .typeName = "S",
        .kind = SettingKind::Decimal,
        .low = 0.001,
        .high = 86400.0,
        .help = "Simulated seconds the drill may take (up to 86400); a drill not completed by then ends with exit "
                "code 1",
        .example = "600",
        .recordKey = "max_seconds",
        .get = [](const SimSettings& s) -> SettingValue { return s.maxSeconds; },
        .set = [](SimSettings& s, const SettingValue& v) { s.maxSeconds = decimal(v); },
    },
    SettingRow{
        .option = "--exec",
        .typeName = "\"CMD; CMD\"",
        .kind = SettingKind::Text,
        .help = "Console commands run after the load, before the drill, separated by ';'; \"beginVandrel\" is added "
                "unless they contain it (e.g. \"vandrel_difficulty 800; enable_random_spawns 1; beginVandrel\"). A "
                "command the console refuses stops the run before the drill with exit code 2",
        .example = "vandrel_difficulty 800",
        .recordKey = "exec",
        .get = [](const SimSettings& s) -> SettingValue { return s.exec; },
        .set = [](SimSettings& s, const SettingValue& v) { s.exec = text(v); },
    },
    SettingRow{
        .option = "--realtime",
        .typeName = "",
        .kind = SettingKind::Flag,
        .help = "Paces the frames to the wall clock (a drill then takes about four minutes)",
        .example = "",
        .get = [](const SimSettings& s) -> SettingValue { return s.realtime; },
        .set = [](SimSettings& s, const SettingValue& v) { s.realtime = std::get<bool>(v); },
    },
    SettingRow{
        .option = "--trace-limit",
        .typeName = "MB",
        .kind = SettingKind::Decimal,
        .low = 0.001,
        .high = 1e6,
        .help = "The most the trace may hold, in MB (1,000,000 bytes); a run that reaches it stops with exit code 1",
        .example = "3999.5",
        .get = [](const SimSettings& s) -> SettingValue { return s.traceLimitMb; },
        .set = [](SimSettings& s, const SettingValue& v) { s.traceLimitMb = decimal(v); },
    },
    SettingRow{
        .option = "--replay-limit",
        .typeName = "MB",
        .kind = SettingKind::Decimal,
        .low = 0.001,
        .high = 1e6,
        .help = "The most the replay page's recording may hold, in MB, of which the HUD drawings may take half; past "
                "it the page keeps the last HUD drawing (and at last ends early), says so, and the run goes on to its "
                "end and exits with code 1",
        .example = "49.5",
        .get = [](const SimSettings& s) -> SettingValue { return s.replayLimitMb; },
        .set = [](SimSettings& s, const SettingValue& v) { s.replayLimitMb = decimal(v); },
    },
};

// Numbers are read as the console reads them (plain decimal: no blanks, no
// hexadecimal, no inf or nan), then held to the row's range.
std::string readNumber(const SettingRow& row, const std::string& typed, SettingValue& value) {
    // Used only in the messages; the number itself is read from the text as typed.
    const std::string shown = host::quoteForMessage(typed);
    const bool isWhole = row.kind == SettingKind::Whole;
    // The status has to be looked at first: the value is used below only once it says a number was
    // read.
    const host::DecimalReading reading = host::readDecimal(typed);
    if (reading.status != host::DecimalReading::Status::Number) {
        return fmt::format("{}: {} is not a finite number (write it like {}: decimal digits, no blanks, no "
                           "hexadecimal, no inf or nan)",
                           row.option, shown, isWhole ? "120" : "0.5");
    }
    // Compares the number, not its spelling: 2.5 truncates to 2 and is refused. Coming before the
    // range check, it reports a fraction outside the range as not whole.
    if (isWhole && std::trunc(reading.value) != reading.value) {
        return fmt::format("{}: {} is not a whole number", row.option, shown);
    }
    // Must come before the cast below, since converting a double that does not fit the integer
    // type is undefined. The bounds of the whole-number rows fit with room to spare.
    if (!inRange(row, reading.value)) {
        return fmt::format("{}: {} is out of range ({} to {})", row.option, shown, row.low, row.high);
    }
    // Written only once every check has passed, and in the type the row's set will ask for: an
    // integer for Whole, a double for Decimal.
    if (isWhole) value = static_cast<std::int64_t>(reading.value);
    else value = reading.value;
    // An empty string means success; anything else is the message to show.
    return {};
}

}  // namespace

// A view of the static table, so the span and pointers to its rows stay valid until the program
// ends.
std::span<const SettingRow> settingRows() { return kRows; }

// Pairs each row that has a record key with its present value, in table order. The result points
// at the table's rows and does not copy them. An unset seed is still listed, holding monostate, so
// whoever reads the list must allow for a value that is none.
std::vector<RecordedSetting> recordedSettings(const SimSettings& settings) {
    std::vector<RecordedSetting> recorded;
    for (const SettingRow& row : kRows) {
        // Rows without a key, such as --realtime and the two size limits, are left out of the
        // records.
        if (!row.recordKey.empty()) recorded.push_back({&row, row.get(settings)});
    }
    return recorded;
}

// Both ends are allowed: 20 and 1000 are valid frame rates, 19 and 1001 are not. A NaN fails both
// comparisons and so is out of range.
bool inRange(const SettingRow& row, double value) { return value >= row.low && value <= row.high; }

// Asks the row itself, by reading it from default settings: it may be none if that is how it
// starts out. No list of such rows has to be kept in step with the table.
bool mayBeNone(const SettingRow& row) { return std::holds_alternative<std::monostate>(row.get(SimSettings{})); }

// The name must match in full, dashes included; nullptr means no row has it.
const SettingRow* settingByOption(std::string_view option) {
    for (const SettingRow& row : kRows) {
        // The driver row has an empty option, so without the first test an empty argument would
        // find it.
        if (!row.option.empty() && row.option == option) return &row;
    }
    return nullptr;
}

const SettingRow* settingByRecordKey(std::string_view key) {
    for (const SettingRow& row : kRows) {
        // Several rows have no key; an empty one would otherwise match the first of them.
        if (!row.recordKey.empty() && row.recordKey == key) return &row;
    }
    return nullptr;
}

// The text that would set the row to its present value, or nothing if the option would simply be
// absent. An empty string is not the same as nothing: it stands for a flag that is on, or for a
// text setting that is empty.
std::optional<std::string> settingText(const SettingRow& row, const SimSettings& settings) {
    const SettingValue value = row.get(settings);
    if (const auto* number = std::get_if<std::int64_t>(&value)) return fmt::format("{}", *number);
    // Formatted without a precision, which gives the shortest digits that read back as the same
    // double: 0.25 stays 0.25.
    if (const auto* number = std::get_if<double>(&value)) return fmt::format("{}", *number);
    if (const auto* words = std::get_if<std::string>(&value)) return *words;
    if (const auto* on = std::get_if<bool>(&value)) return *on ? std::optional<std::string>("") : std::nullopt;
    // Reached only for monostate, a setting that has no value.
    return std::nullopt;
}

// Here the difference between nothing and empty is dropped: a flag that is off and a setting that
// is none both give an empty string.
std::string defaultText(const SettingRow& row) { return settingText(row, SimSettings{}).value_or(""); }

// Reads into a local value first and touches the settings only at the end, so a refused text
// leaves them as they were. For --keeper-skill, 0.25 is stored and gives an empty string, while
// 1.5 gives the out of range message and changes nothing.
std::string readSetting(const SettingRow& row, const std::string& typed, SimSettings& settings) {
    SettingValue value;
    switch (row.kind) {
        case SettingKind::Whole:
        case SettingKind::Decimal:
            if (std::string problem = readNumber(row, typed, value); !problem.empty()) return problem;
            break;
        // Taken as typed, with no check here, even when empty.
        case SettingKind::Text: value = typed; break;
        // The typed text is ignored: naming a flag turns it on, and nothing here turns one off.
        case SettingKind::Flag: value = true; break;
    }
    // Each case above has left the type that matches the row's kind, which the row's set relies
    // on.
    row.set(settings, value);
    return {};
}

}  // namespace sim
