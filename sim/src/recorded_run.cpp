// A trace read back as a run to play again: its settings, its actions by frame and its end, or why it cannot be.
//
// Index of this file:
//   [SECTION] The lines
//   [SECTION] The session
//   [SECTION] The frames
//   [SECTION] The recording, read once
//   [SECTION] Playing it
#include "sim/recorded_run.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "host/clock.h"
#include "sim/frame_clock.h"
#include "sim/recording_file.h"
#include "sim/recording_lines.h"
#include "sim/setting_table.h"
#include "sim/trace_format.h"
#include "sim/trace_vocabulary.h"

namespace sim {

namespace {

using Json = nlohmann::json;

[[noreturn]] void refuse(const std::string& why) { throw UnplayableTrace(why); }

// The longest line held whole to be read: the session line, the lines of
// what reached the plugin and the end line. All but the first are short by
// their form: a typed line is the play window's typing line (511 bytes, 3 KB
// escaped), the others under 300 bytes. The session line holds the --exec
// text, one command-line argument (128 KiB at most on Linux, 768 KiB
// escaped), and the plugin's console variables' names and values (Vandrel's
// take 150 bytes; the host takes 1000 variables of any length): 16 MiB holds
// the exec text and a thousand variables of 8 KiB each, far past any
// plugin's, and is little to hold. A longer held line is refused as soon as
// it passes this, unread. Every other line (the calls, the sim lines not
// read) is passed over as it streams by and never held, whatever its
// length: a call's line holds the plugin's text whole, so it has no bound
// short of --trace-limit.
constexpr std::size_t kMostHeldLineBytes = std::size_t{16} << 20;

// ------------------------------------------------------------ [SECTION] The lines

// The kind of a simulator line (`{"t":T,"sim":"KIND",...}`), or empty for
// any other line; found without parsing, since most lines are calls.
std::string_view simKindOf(std::string_view line) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return {};
    constexpr std::string_view kSim = ",\"sim\":\"";
    if (line.compare(comma, kSim.size(), kSim) != 0) return {};
    const std::size_t start = comma + kSim.size();
    const std::size_t end = line.find('"', start);
    return end == std::string_view::npos ? std::string_view() : line.substr(start, end - start);
}

Json parsed(std::string_view line, std::uint64_t number) {
    Json json = Json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object()) refuse(fmt::format("line {} is not a JSON object", number));
    return json;
}

// A float as it was written: read from its text, never through a double,
// so that it comes back to the very bits.
float floatAt(std::string_view line, std::string_view key, std::size_t index, std::uint64_t number) {
    const std::string opening = fmt::format("\"{}\":[", key);
    std::size_t at = line.find(opening);
    if (at == std::string_view::npos) refuse(fmt::format("line {} has no {}", number, key));
    at += opening.size();
    for (std::size_t i = 0; i < index; ++i) at = line.find(',', at) + 1;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(line.data() + at, line.data() + line.size(), value);
    if (error != std::errc() || (*end != ',' && *end != ']')) refuse(fmt::format("line {}: {} is not a number pair", number, key));
    return value;
}

// The input's 32 bytes from their 64 hex digits; none for any other text.
std::optional<ControllerInput> inputFromHex(std::string_view hex) {
    unsigned char bytes[sizeof(ControllerInput)];
    if (hex.size() != 2 * sizeof bytes) return std::nullopt;
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        const auto [end, error] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, bytes[i], 16);
        if (error != std::errc() || end != hex.data() + 2 * i + 2) return std::nullopt;
    }
    ControllerInput input;
    std::memcpy(static_cast<void*>(&input), bytes, sizeof input);
    return input;
}

ControllerInput inputOf(const Json& text, std::uint64_t number) {
    const std::string hex = text.is_string() ? text.get<std::string>() : std::string();
    const std::optional<ControllerInput> input = inputFromHex(hex);
    if (!input) refuse(fmt::format("line {}: the input is not 64 hex digits", number));
    return *input;
}

// ------------------------------------------------------------ [SECTION] The session

// A setting's value as its row reads it, held to the row's range as the
// command line holds it: a recording is outside input.
SettingValue recordedValue(const SettingRow& row, const Json& json) {
    const std::string key(row.recordKey);
    if (json.is_null() && mayBeNone(row)) return std::monostate{};
    const auto wrongType = [&] { refuse(fmt::format("its session line's setting \"{}\" has the wrong type", key)); };
    const auto refuseOutOfRange = [&](double value) {
        if (!inRange(row, value)) {
            refuse(fmt::format("its session line's setting \"{}\", {}, is out of range ({} to {})", key, value, row.low,
                               row.high));
        }
    };
    switch (row.kind) {
        case SettingKind::Whole: {
            if (!json.is_number_integer()) wrongType();
            const double value = json.is_number_unsigned() ? static_cast<double>(json.get<std::uint64_t>())
                                                           : static_cast<double>(json.get<std::int64_t>());
            refuseOutOfRange(value);
            return static_cast<std::int64_t>(value);
        }
        case SettingKind::Decimal: {
            if (!json.is_number()) wrongType();
            const double value = json.get<double>();
            refuseOutOfRange(value);
            return value;
        }
        case SettingKind::Text:
            if (!json.is_string()) wrongType();
            return json.get<std::string>();
        case SettingKind::Flag:
            if (!json.is_boolean()) wrongType();
            return json.get<bool>();
    }
    wrongType();
    return std::monostate{};
}

void readSession(std::string_view line, RecordedRun& run) {
    const Json json = Json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains(trace::kSessionKey) ||
        !json[trace::kSessionKey].is_object()) {
        refuse("it is not a vandrel-sim trace: its first line is not a session line");
    }
    const Json& session = json[trace::kSessionKey];
    const Json format = session.value("format", Json());
    if (!format.is_number_integer() || format.get<int>() != kTraceFormat) {
        refuse(fmt::format("it is a trace of another format: {} (this vandrel-sim plays format {})",
                           format.is_null() ? "written before runs kept their inputs" : "format " + format.dump(),
                           kTraceFormat));
    }
    for (const SettingRow& row : settingRows()) {
        if (row.recordKey.empty()) continue;
        const std::string key(row.recordKey);
        if (!session.contains(key)) refuse(fmt::format("its session line lacks the setting \"{}\"", key));
        row.set(run.given, recordedValue(row, session[key]));
    }
}

// ------------------------------------------------------------ [SECTION] The frames

// The frame whose clock reads `t`; the clock shows whole milliseconds, a
// different one at every frame up to 1000 a second.
std::int64_t frameAt(double t, const FrameClock& clock, std::uint64_t number) {
    const double ms = t - clock.startMs();
    if (!(ms >= 0.0 && ms < 1e15)) refuse(fmt::format("line {} is timed before the run started", number));
    const std::int64_t frame = clock.frameShowing(t);
    if (clock.at(frame) != t) refuse(fmt::format("line {} is timed between two frames", number));
    return frame;
}

// A drive line as the writer lays it out, {"t":MS,"sim":"drive","input":HEX},
// read without a JSON parser: a run has one for every frame its driver's
// input changed, half of its sim lines. False for any other form, which
// the parser then reads, or refuses.
bool readDriveAsWritten(std::string_view line, std::uint64_t number, const FrameClock& clock, RecordedRun& run) {
    static const std::string head = fmt::format("{{\"{}\":", trace::kTimeKey);
    static const std::string middle =
        fmt::format(",\"{}\":\"{}\",\"{}\":\"", trace::kSimKey, trace::kDrive.name, trace::kDrive.fields[0].name);
    constexpr std::string_view tail = "\"}";
    constexpr std::size_t hexDigits = 2 * sizeof(ControllerInput);
    if (!line.starts_with(head)) return false;
    line.remove_prefix(head.size());
    // Whole milliseconds, as the clock reads: digits, no leading zero.
    const std::size_t digits = std::min(line.find_first_not_of("0123456789"), line.size());
    if (digits == 0 || digits > 16 || (line[0] == '0' && digits > 1)) return false;
    if (line.size() != digits + middle.size() + hexDigits + tail.size() || line.substr(digits, middle.size()) != middle ||
        !line.ends_with(tail)) {
        return false;
    }
    double t = 0.0;
    if (std::from_chars(line.data(), line.data() + digits, t).ec != std::errc()) return false;
    const std::optional<ControllerInput> input = inputFromHex(line.substr(digits + middle.size(), hexDigits));
    if (!input) return false;
    run.changes[frameAt(t, clock, number)].drive = *input;
    return true;
}

// The kinds of line that carry what reached the plugin, which readAction
// reads; every other line but the end line is passed over, unparsed.
constexpr std::array kActionKinds{trace::kDrive.name, trace::kTyped.name, trace::kReload.name, trace::kRewind.name,
                                  trace::kPage.name};

bool isAction(std::string_view kind) {
    return std::find(kActionKinds.begin(), kActionKinds.end(), kind) != kActionKinds.end();
}

void readAction(std::string_view kind, std::string_view line, std::uint64_t number, const FrameClock& clock,
                RecordedRun& run) {
    if (kind == trace::kDrive.name && readDriveAsWritten(line, number, clock, run)) return;
    const Json json = parsed(line, number);
    const Json t = json.value(trace::kTimeKey, Json());
    if (!t.is_number()) refuse(fmt::format("line {} has no time", number));
    RecordedRun::Change& change = run.changes[frameAt(t.get<double>(), clock, number)];
    try {
        if (kind == trace::kDrive.name) {
            change.drive = inputOf(json.at("input"), number);
        } else if (kind == trace::kTyped.name) {
            change.typed.push_back(json.at("line").get<std::string>());
        } else if (kind == trace::kReload.name) {
            change.reload = true;
        } else if (kind == trace::kRewind.name) {
            change.rewoundFrom = json.at(std::string(trace::kRewind.fields[0].name)).get<std::int64_t>();
        } else if (kind == trace::kPage.name) {
            PageActions page;
            page.shown = json.at("shown").get<bool>();
            page.down = json.at("down").get<bool>();
            page.pointer = {floatAt(line, "pointer", 0, number), floatAt(line, "pointer", 1, number)};
            change.page = page;
        }
    } catch (const Json::exception&) {
        refuse(fmt::format("line {} ({}) lacks a field, or has one of the wrong type", number, kind));
    }
}

void readEnd(std::string_view line, std::uint64_t number, RecordedRun& run, const std::string& digest) {
    if (simKindOf(line) != trace::kEnd.name) {
        refuse("it was cut short: its last line is not the end line (the run's trace reached --trace-limit, or the "
               "file lost its end)");
    }
    const Json json = parsed(line, number);
    try {
        run.frames = json.at("frames").get<std::int64_t>();
        const std::string ended = json.at("ended").get<std::string>();
        run.end = ended == "completed" ? RunEnd::Completed : ended == "timed out" ? RunEnd::TimedOut : RunEnd::Interrupted;
        if (run.end == RunEnd::Interrupted) run.stoppedBy = ended;
        if (json.at("digest").get<std::string>() != digest) {
            refuse("it was edited: its lines do not match the digest its end line gives");
        }
    } catch (const Json::exception&) {
        refuse("its end line lacks a field, or has one of the wrong type");
    }
    if (run.frames < 0) refuse("its end line gives a negative number of frames");
    if (!run.changes.empty() && run.changes.rbegin()->first >= run.frames) {
        refuse("it has actions past its last frame");
    }
}

// ------------------------------------------------------------ [SECTION] The recording, read once

// Whether a line must be held whole to be read; `start` is as much of it
// as a block holds.
bool heldWhole(std::string_view start, std::uint64_t number) {
    if (number == 1) return true;
    const std::string_view kind = simKindOf(start);
    return kind == trace::kEnd.name || isAction(kind);
}

std::optional<RecordingLines::Line> nextLine(RecordingLines& lines) {
    try {
        return lines.next();
    } catch (const RecordingUnreadable& e) {
        refuse(e.what());
    }
}

std::shared_ptr<RecordingFile> openRecording(const std::string& path) {
    try {
        return std::make_shared<RecordingFile>(path);
    } catch (const RecordingUnreadable& e) {
        refuse(e.what());
    }
}

}  // namespace

RecordedRun readRecordedRun(const std::string& path) {
    const std::shared_ptr<RecordingFile> file = openRecording(path);
    auto print = std::make_shared<RecordingPrint>(file);
    RecordingLines lines(*file, *print, heldWhole, kMostHeldLineBytes);
    constexpr std::size_t mib = kMostHeldLineBytes >> 20;

    RecordedRun run;
    const std::optional<RecordingLines::Line> first = nextLine(lines);
    if (!first || (first->whole && first->text.empty())) refuse("it is empty");
    if (first->tooLong) {
        refuse(fmt::format("it is not a vandrel-sim trace: its first line runs past {} MiB, longer than any session line", mib));
    }
    readSession(first->text, run);
    const FrameClock clock(host::kClockStartMs, run.given.frameHz);

    // A line that does not read is told only once the whole trace is known
    // for whole and unedited: an edited trace is refused as edited.
    std::optional<UnplayableTrace> unreadable;
    const auto note = [&unreadable](const UnplayableTrace& e) {
        if (!unreadable) unreadable = e;
    };
    RecordingLines::Line last = *first;
    bool lastIsEnd = false;  // and held back, out of the digest
    while (const std::optional<RecordingLines::Line> line = nextLine(lines)) {
        if (lastIsEnd) note(UnplayableTrace(fmt::format("line {} is an end line before the last line", last.number)));
        lastIsEnd = false;
        last = *line;
        if (line->tooLong) {
            refuse(fmt::format("line {} ({}) runs past {} MiB, longer than any line of its kind", line->number,
                               simKindOf(line->text), mib));
        }
        if (!line->whole) continue;
        const std::string_view kind = simKindOf(line->text);
        if (kind == trace::kEnd.name) {
            lines.holdBack();
            lastIsEnd = true;
        } else if (isAction(kind)) {
            try {
                readAction(kind, line->text, line->number, clock, run);
            } catch (const UnplayableTrace& e) {
                note(e);
            }
        }
    }
    if (last.number == 1 || !last.ended) refuse("it was cut short: its last line is not whole (the file lost its end)");
    readEnd(lastIsEnd ? lines.heldBack() : std::string_view(), last.number, run,
            lastIsEnd ? lines.digestBeforeHeldBack() : std::string());
    if (unreadable) throw *unreadable;
    lines.finishPrint();
    run.print = std::move(print);
    return run;
}

// ------------------------------------------------------------ [SECTION] Playing it

bool playedToItsEnd(const RecordedRun& run, const RunResult& result) {
    return result.frames == run.frames && result.end == run.end && result.stoppedBy == run.stoppedBy;
}

void RecordedRun::applyTo(SimSettings& settings) const {
    for (const RecordedSetting& setting : recordedSettings(given)) setting.row->set(settings, setting.value);
}

const FrameActions& RecordedActions::at(std::int64_t frame) {
    current_.typed.clear();
    current_.reload = false;
    current_.rewoundFrom.reset();
    if (const auto found = run_.changes.find(frame); found != run_.changes.end()) {
        const RecordedRun::Change& change = found->second;
        current_.rewoundFrom = change.rewoundFrom;
        current_.reload = change.reload;
        current_.typed = change.typed;
        if (change.drive) current_.drive = *change.drive;
        if (change.page) current_.page = *change.page;
    }
    return current_;
}

}  // namespace sim
