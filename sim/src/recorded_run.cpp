// A trace read back as a run to play again: its settings, its actions by frame and its end, or why it cannot be.
#include "sim/recorded_run.h"

#include <charconv>
#include <cstring>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "host/clock.h"
#include "sim/frame_clock.h"
#include "sim/setting_table.h"
#include "sim/trace_digest.h"
#include "sim/trace_format.h"
#include "sim/trace_vocabulary.h"

namespace sim {

namespace {

using Json = nlohmann::json;

[[noreturn]] void refuse(const std::string& why) { throw UnplayableTrace(why); }

// ------------------------------------------------------------ the lines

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

Json parsed(const std::string& line, std::uint64_t number) {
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

ControllerInput inputOf(const Json& text, std::uint64_t number) {
    const std::string hex = text.is_string() ? text.get<std::string>() : std::string();
    unsigned char bytes[sizeof(ControllerInput)];
    if (hex.size() != 2 * sizeof bytes) refuse(fmt::format("line {}: the input is not 64 hex digits", number));
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        const auto [end, error] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, bytes[i], 16);
        if (error != std::errc() || end != hex.data() + 2 * i + 2) {
            refuse(fmt::format("line {}: the input is not 64 hex digits", number));
        }
    }
    ControllerInput input;
    std::memcpy(static_cast<void*>(&input), bytes, sizeof input);
    return input;
}

// ------------------------------------------------------------ the session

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

void readSession(const std::string& line, RecordedRun& run) {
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

// ------------------------------------------------------------ the frames

// The frame whose clock reads `t`; the clock shows whole milliseconds, a
// different one at every frame up to 1000 a second.
std::int64_t frameAt(double t, const FrameClock& clock, std::uint64_t number) {
    const double ms = t - clock.startMs();
    if (!(ms >= 0.0 && ms < 1e15)) refuse(fmt::format("line {} is timed before the run started", number));
    const auto whole = static_cast<std::int64_t>(ms);
    const std::int64_t frame = (whole * clock.hz() + 999) / 1000;
    if (clock.at(frame) != t) refuse(fmt::format("line {} is timed between two frames", number));
    return frame;
}

void readAction(std::string_view kind, const std::string& line, std::uint64_t number, const FrameClock& clock,
                RecordedRun& run) {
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
            change.rewoundFrom = json.at(trace::kRewind.fields[0].name).get<std::int64_t>();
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

void readEnd(const std::string& line, std::uint64_t number, RecordedRun& run, const std::string& digest) {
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

void takeLine(TraceDigest& digest, const std::string& line) {
    digest.take(line);
    digest.take("\n");
}

}  // namespace

RecordedRun readRecordedRun(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse("it cannot be read");
    RecordedRun run;
    std::string line;
    if (!std::getline(in, line) || line.empty()) refuse("it is empty");
    readSession(line, run);
    const FrameClock clock(host::kClockStartMs, run.given.frameHz);

    TraceDigest digest;
    takeLine(digest, line);
    std::uint64_t number = 1;
    std::string previous;
    bool havePrevious = false;
    bool endedWithNewline = !in.eof();
    // A line that does not read is told only once the whole trace is known
    // for whole and unedited: an edited trace is refused as edited.
    std::optional<UnplayableTrace> unreadable;
    while (std::getline(in, line)) {
        ++number;
        endedWithNewline = !in.eof();
        if (havePrevious) {
            takeLine(digest, previous);
            try {
                const std::string_view kind = simKindOf(previous);
                if (kind == trace::kEnd.name) refuse(fmt::format("line {} is an end line before the last line", number - 1));
                if (!kind.empty()) readAction(kind, previous, number - 1, clock, run);
            } catch (const UnplayableTrace& e) {
                if (!unreadable) unreadable = e;
            }
        }
        previous = std::move(line);
        havePrevious = true;
    }
    if (!havePrevious || !endedWithNewline) {
        refuse("it was cut short: its last line is not whole (the file lost its end)");
    }
    readEnd(previous, number, run, digest.hex());
    if (unreadable) throw *unreadable;
    return run;
}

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
