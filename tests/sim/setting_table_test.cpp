// The simulator's settings table is the one place a setting is described:
// these hold every row to each place that reads it, so a row that falls
// short of one is named. Each row's example (a value other than its
// default) is followed into the trace's session line, summary.json, the
// recording read back for --inputs, and --compare's baseline command line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <string>

#include "apps/baseline_arguments.h"
#include "host/clock.h"
#include "kit/program.h"
#include "sim/recorded_run.h"
#include "sim/setting_table.h"
#include "sim/summary.h"
#include "sim/trace_format.h"
#include "sim/trace_writer.h"

namespace {

using nlohmann::json;

std::string rowName(const sim::SettingRow& row) {
    return row.option.empty() ? std::string(row.recordKey) : std::string(row.option);
}

// The settings with every row at its example, read as the command line reads
// it (the driver, which has no option, set directly).
sim::SimSettings examples() {
    sim::SimSettings settings;
    for (const sim::SettingRow& row : sim::settingRows()) {
        if (row.option.empty()) {
            row.set(settings, std::string(row.example));
            continue;
        }
        const std::string problem = sim::readSetting(row, std::string(row.example), settings);
        if (!problem.empty()) ADD_FAILURE() << rowName(row) << ": its example does not read: " << problem;
    }
    return settings;
}


// A setting's value as the records' JSON holds it.
json asJson(const sim::SettingValue& value) {
    if (const auto* on = std::get_if<bool>(&value)) return *on;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return *whole;
    if (const auto* number = std::get_if<double>(&value)) return *number;
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return nullptr;
}

TEST(SettingTable, EveryRowHasAnExampleOtherThanItsDefaultThatReadsBackAsTyped) {
    const sim::SimSettings defaults;
    const sim::SimSettings given = examples();
    for (const sim::SettingRow& row : sim::settingRows()) {
        SCOPED_TRACE(rowName(row));
        EXPECT_NE(asJson(row.get(given)), asJson(row.get(defaults))) << "the example is the default";
        if (row.kind != sim::SettingKind::Flag && !row.option.empty()) {
            EXPECT_EQ(sim::settingText(row, given), std::string(row.example)) << "the command line's text";
        }
    }
}

// A row the records leave out must say why here: a setting that shapes the
// drill and is not in the session line cannot be played again or compared.
const std::map<std::string, std::string> kUnrecorded{
    {"--realtime", "paces the frames to the wall clock, never what they simulate"},
    {"--trace-limit", "bounds an output, and a run cut by it says so in its end line"},
    {"--replay-limit", "bounds the page, which is not the record"},
};

TEST(SettingTable, EveryRowIsRecordedOrSaysWhyNot) {
    for (const sim::SettingRow& row : sim::settingRows()) {
        SCOPED_TRACE(rowName(row));
        EXPECT_NE(row.recordKey.empty(), kUnrecorded.count(rowName(row)) == 0)
            << "a row without a record key is listed in kUnrecorded with its reason, and only such a row";
        EXPECT_FALSE(row.option.empty() && row.recordKey.empty()) << "a row that is neither an option nor recorded";
    }
}

TEST(SettingTable, EveryRecordedSettingIsInTheSessionLineAndTheSummary) {
    const sim::SimSettings given = examples();
    sim::TraceSession session;
    session.settings = sim::recordedSettings(given);
    const json line = json::parse(sim::sessionLine(session))["session"];
    sim::RunResult result;
    result.exec = given.exec;  // the summary has the commands as run
    const json summary = json::parse(sim::summaryJson(given, result));
    for (const sim::SettingRow& row : sim::settingRows()) {
        if (row.recordKey.empty()) continue;
        SCOPED_TRACE(rowName(row));
        const std::string key(row.recordKey);
        const json want = asJson(row.get(given));
        EXPECT_EQ(line.value(key, json("(missing)")), want) << "the trace's session line";
        const json& place = row.summaryTopLevel ? summary : summary["settings"];
        EXPECT_EQ(place.value(key, json("(missing)")), want) << "summary.json";
    }
}

TEST(SettingTable, ARecordingGivesBackEveryRecordedSetting) {
    // What --inputs and the baseline play with: the session line read back
    // from a whole trace, then put over the run's settings.
    const std::string path = testkit::freshDir("setting-table") + "/trace.jsonl";
    const sim::SimSettings given = examples();
    {
        sim::TraceWriter trace(path);
        sim::TraceSession session;
        session.settings = sim::recordedSettings(given);
        trace.session(session);
        trace.end(host::kClockStartMs, 0, "completed");
        ASSERT_TRUE(trace.commit()) << trace.error();
    }
    const sim::RecordedRun run = sim::readRecordedRun(path);
    sim::SimSettings played;
    run.applyTo(played);
    for (const sim::SettingRow& row : sim::settingRows()) {
        if (row.recordKey.empty()) continue;
        SCOPED_TRACE(rowName(row));
        EXPECT_EQ(asJson(row.get(played)), asJson(row.get(given)));
    }
}

TEST(BaselineArguments, CarryEveryOptionToTheBit) {
    BaselineCall call{"/tmp/folder", true, "/tmp/played.jsonl", examples()};
    call.settings.pluginPath = "/old/Vandrel.so";
    call.settings.keeperSkill = 0.1 + 0.2;  // no short decimal: its every bit must arrive
    const BaselineCall read = readBaselineArguments(baselineArguments(call));
    EXPECT_EQ(read.folder, call.folder);
    EXPECT_EQ(read.page, call.page);
    EXPECT_EQ(read.inputsPath, call.inputsPath);
    EXPECT_EQ(read.settings.pluginPath, call.settings.pluginPath);
    for (const sim::SettingRow& row : sim::settingRows()) {
        if (row.option.empty()) continue;  // set by the recording the baseline plays, not forwarded
        SCOPED_TRACE(rowName(row));
        EXPECT_EQ(asJson(row.get(read.settings)), asJson(row.get(call.settings)));
    }
}

struct BadArguments {
    const char* name;
    std::vector<std::string> arguments;
};

TEST(BaselineArguments, RefuseWhatTheyCannotRead) {
    const std::vector<std::string> fixed{std::string(kBaselineOption), "/tmp/f", "/old.so", "-", "-"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = fixed;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    for (const BadArguments& c : {BadArguments{"too_few", {std::string(kBaselineOption), "/tmp/f"}},
                                  BadArguments{"not_the_option", {"--seed", "/tmp/f", "/old.so", "-", "-"}},
                                  BadArguments{"unknown_setting", with({"--gravity", "2"})},
                                  BadArguments{"no_value", with({"--seed"})},
                                  BadArguments{"not_exact", with({"--keeper-skill", "0.5x"})},
                                  BadArguments{"whole_as_decimal", with({"--frame-hz", "60.5"})}}) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(readBaselineArguments(c.arguments), std::runtime_error);
    }
}

}  // namespace
