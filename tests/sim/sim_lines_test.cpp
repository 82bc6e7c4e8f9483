// The simulator's own trace lines as a real run writes them, read against the
// vocabulary (sim/trace_vocabulary.h): each kind seen, each line with exactly
// its kind's fields, in order, each of the JSON type the kind says.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/program.h"
#include "kit/trace_file.h"
#include "sim/ballistic_shot.h"
#include "sim/drill_session.h"
#include "sim/simulation.h"
#include "sim/trace_vocabulary.h"
#include "sim/trace_writer.h"

namespace {

namespace trace = sim::trace;
using Json = nlohmann::ordered_json;  // keeps the keys in the order written

bool hexDigits(const std::string& text) {
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// What each field type looks like in the JSON, and why it failed when it does not.
std::string typeFault(trace::FieldType type, const Json& value) {
    switch (type) {
        case trace::FieldType::Position:
            if (!value.is_array() || value.size() != 3) return "not an array of three";
            for (const auto& n : value) {
                if (!n.is_number()) return "an element that is not a number";
            }
            return "";
        case trace::FieldType::Input:
            if (!value.is_string()) return "not a string";
            if (value.get<std::string>().size() != 2 * sizeof(ControllerInput)) return "not 64 hex digits";
            return hexDigits(value.get<std::string>()) ? "" : "not lower-case hex digits";
        case trace::FieldType::Point:
            if (!value.is_array() || value.size() != 2) return "not an array of two";
            for (const auto& n : value) {
                if (!n.is_number()) return "an element that is not a number";
            }
            return "";
        case trace::FieldType::Flag: return value.is_boolean() ? "" : "not a bool";
        case trace::FieldType::Count: return value.is_number_integer() ? "" : "not a whole number";
        case trace::FieldType::Text: return value.is_string() ? "" : "not a string";
    }
    return "a field type this test does not know";
}

// The page as a person shows it; what it draws is not this test's.
class BlankPage final : public sim::PageScreen {
public:
    void frame(const sim::PageActions&) override {}
};

// A short run that makes every kind: the odd shots fly at the goal (touched
// or scored), the even ones fall short for the keeper bot to clear; early on
// a person types, shows the page and reloads the plugin, then starts the
// drill again, and the session is marked as taken back.
std::vector<testkit::TraceLine> tracedRun() {
    const std::string path = testkit::freshDir("sim-lines") + "/trace.jsonl";
    sim::SimSettings settings;
    settings.pluginPath = VANDREL_PLUGIN_PATH;
    settings.frameHz = 20;
    settings.seed = 5;
    settings.maxSeconds = 120;
    int shots = 0;
    settings.generateShot = [&shots](Vector start, Vector target, float speed) {
        const Vector full = sim::ballisticShot(start, target, speed);
        return ++shots % 2 == 1 ? full : Vector{full.X * 0.3f, full.Y * 0.3f, full.Z};
    };
    settings.pageScreens = [](host::Host&, TrovekMod::Plugin::PluginSettingsWindow&) {
        return std::unique_ptr<sim::PageScreen>(new BlankPage);
    };
    sim::TraceWriter writer(path);
    {
        sim::DrillSession session(settings, {}, &writer);
        session.startDrill();
        while (!session.over()) {
            sim::FrameActions person;
            switch (session.frame()) {
                case 10:
                    person.typed = {"vandrel_difficulty 500"};
                    person.page = {true, {400.0f, 600.0f}, true};
                    session.stepFrame(person);
                    break;
                case 11: person.reload = true; session.stepFrame(person); break;
                case 12: person.typed = {"beginVandrel"}; session.stepFrame(person); break;
                // The first frame of a session taken back marks it (session_timeline.h).
                case 13: person.rewoundFrom = 40; session.stepFrame(person); break;
                default: session.stepFrame();
            }
        }
        session.finish();
    }
    EXPECT_TRUE(writer.commit()) << writer.error();
    return testkit::readTrace(path);
}

TEST(SimLines, EveryKindAsWrittenHasExactlyItsVocabularyFieldsInOrderAndOfTheirType) {
    const std::vector<testkit::TraceLine> lines = tracedRun();
    ASSERT_FALSE(lines.empty());

    std::map<std::string, int> seen;
    for (const auto& line : lines) {
        if (line.kind != testkit::TraceLine::Kind::Sim) continue;
        const auto kind = trace::simKindNamed(line.name);
        ASSERT_TRUE(kind) << "a sim line of a kind the vocabulary lacks: " << line.raw;
        ++seen[line.name];

        const Json parsed = Json::parse(line.raw);
        std::vector<std::string> keys;
        for (const auto& item : parsed.items()) keys.push_back(item.key());
        std::vector<std::string> expected{std::string(trace::kTimeKey), std::string(trace::kSimKey)};
        for (const auto& field : kind->fields) expected.emplace_back(field.name);
        ASSERT_EQ(keys, expected) << line.raw;

        EXPECT_TRUE(parsed[std::string(trace::kTimeKey)].is_number()) << line.raw;
        for (const auto& field : kind->fields) {
            const std::string fault = typeFault(field.type, parsed[std::string(field.name)]);
            EXPECT_EQ(fault, "") << "field \"" << field.name << "\": " << line.raw;
        }
    }
    for (const auto& kind : trace::kSimKinds) {
        EXPECT_GT(seen[std::string(kind.name)], 0) << "the run wrote no \"" << kind.name << "\" line";
    }
}

}  // namespace
