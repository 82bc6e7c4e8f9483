#pragma once

// The simulator's settings, each described once: its option, the name of
// its value in --help, its range, its help text and its name in the records
// (summary.json and the trace's session line). The command line is read,
// --help and the docs' options table are written, the records are written
// and read back, and --compare's baseline is given the run's settings, all
// from this table. A setting's default is its initialiser in SimSettings.
//
// To add a setting: a member of SimSettings, a row here, and the code that
// uses it. The records and the baseline then carry it without more; the
// tests that hold every row to each of them name the row that falls short.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/sim_settings.h"

namespace sim {

// A setting's value as the records hold it; monostate: none (a seed not
// given).
using SettingValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

enum class SettingKind {
    Whole,    // a whole number, read as the console reads numbers
    Decimal,  // a finite decimal number
    Text,     // any text
    Flag,     // present or not
};

struct SettingRow {
    std::string_view option;    // "--frame-hz"; empty: not an option (set by others, e.g. --play)
    std::string_view typeName;  // the value's name in --help ("HZ")
    SettingKind kind;
    double low = 0.0;  // a number's range, both ends in it
    double high = 0.0;
    std::string_view help;
    // A value other than the default that a drill runs with, as typed: the
    // tests give every setting one and follow it through the records and
    // the baseline.
    std::string_view example = {};
    // Its name in summary.json and the trace's session line; empty: in neither.
    std::string_view recordKey = {};
    // Where the records have always had it (a new setting needs neither):
    // first in the session line, before the run's facts (ball, clock,
    // variables); at the top of summary.json rather than in its settings.
    bool sessionLeads = false;
    bool summaryTopLevel = false;
    SettingValue (*get)(const SimSettings&);
    void (*set)(SimSettings&, const SettingValue&);
};

std::span<const SettingRow> settingRows();

// A setting as the records hold it.
struct RecordedSetting {
    const SettingRow* row;
    SettingValue value;
};
// The settings that have a record key, with their values, in the table's order.
std::vector<RecordedSetting> recordedSettings(const SimSettings& settings);
// Whether a record may hold none for it (it has no default: the seed).
bool mayBeNone(const SettingRow& row);
// The row of an option ("--seed") or of a record key ("seed"); null: none.
const SettingRow* settingByOption(std::string_view option);
const SettingRow* settingByRecordKey(std::string_view key);

// The value's text on a command line: the shortest that reads back to the
// same value ("120", "0.5"); none for a seed not given or a flag not set.
std::optional<std::string> settingText(const SettingRow& row, const SimSettings& settings);
// The default's text for --help, as settingText of SimSettings' defaults
// (empty when there is none).
std::string defaultText(const SettingRow& row);

// Whether a number is within the row's range, both ends in it (never a NaN).
bool inRange(const SettingRow& row, double value);

// Reads `text` as the row's value into `settings`: numbers as the console
// reads them (plain decimal) and within the range. The message for the
// player, or empty.
std::string readSetting(const SettingRow& row, const std::string& text, SimSettings& settings);

}  // namespace sim
