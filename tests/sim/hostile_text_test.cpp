// Bytes a player can type (or a plugin can draw) that are not valid UTF-8,
// and control characters, through every encoder a run writes with: the one
// rule (\xHH for a byte outside a well-formed sequence) must hold in each,
// and none may throw.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "host/console_text.h"
#include "host/utf8_text.h"
#include "sim/console_report.h"
#include "sim/summary.h"
#include "sim/trace_format.h"

namespace {

using nlohmann::json;

struct HostileText {
    const char* name;
    std::string bytes;
    std::string mended;   // as JSON outputs carry it (before JSON's own escapes)
    std::string message;  // as messages and the console report show it
    friend std::ostream& operator<<(std::ostream& out, const HostileText& c) { return out << c.name; }
};

const HostileText kTexts[] = {
    {"lone_continuation", "a\x80z", "a\\x80z", "a\\x80z"},
    {"truncated_at_end", "\xE2\x82", "\\xE2\\x82", "\\xE2\\x82"},
    {"truncated_before_ascii", "\xE2\x82z", "\\xE2\\x82z", "\\xE2\\x82z"},
    {"truncated_four", "\xF0\x9F\x98", "\\xF0\\x9F\\x98", "\\xF0\\x9F\\x98"},
    {"overlong_slash", "\xC0\xAF", "\\xC0\\xAF", "\\xC0\\xAF"},
    {"overlong_three", "\xE0\x80\xAF", "\\xE0\\x80\\xAF", "\\xE0\\x80\\xAF"},
    {"overlong_four", "\xF0\x80\x80\xAF", "\\xF0\\x80\\x80\\xAF", "\\xF0\\x80\\x80\\xAF"},
    {"surrogate_high", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
    {"surrogate_low", "\xED\xBF\xBF", "\\xED\\xBF\\xBF", "\\xED\\xBF\\xBF"},
    {"past_u10ffff", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},
    {"ff_and_fe", "\xFF\xFE", "\\xFF\\xFE", "\\xFF\\xFE"},
    {"u_ffff_kept", "\xEF\xBF\xBF", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
    {"u_10ffff_kept", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    {"accented_kept", "caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"nul", std::string("a\0b", 3), std::string("a\0b", 3), "a\\x00b"},
    {"escape_and_del", "\x1B[2J\x7F", "\x1B[2J\x7F", "\\x1B[2J\\x7F"},
    {"c1_csi", "\xC2\x9B" "2J", "\xC2\x9B" "2J", "\\u009B2J"},
    {"c1_first_and_last", "\xC2\x80\xC2\x9F", "\xC2\x80\xC2\x9F", "\\u0080\\u009F"},
    {"nbsp_is_no_control", "\xC2\xA0", "\xC2\xA0", "\xC2\xA0"},
};

class HostileTexts : public ::testing::TestWithParam<HostileText> {};

TEST_P(HostileTexts, FollowTheOneRuleInEveryEncoder) {
    const HostileText& c = GetParam();
    EXPECT_EQ(host::mendUtf8(c.bytes), c.mended);
    EXPECT_TRUE(host::isUtf8(host::mendUtf8(c.bytes)));
    EXPECT_EQ(host::escapeControls(c.bytes), c.message);

    // The trace: a JSON string that any strict reader takes back.
    const std::string traced = sim::jsonString(c.bytes);
    ASSERT_TRUE(host::isUtf8(traced)) << traced;
    EXPECT_EQ(json::parse(traced).get<std::string>(), c.mended);

    // summary.json: the commands run and the texts the plugin drew.
    sim::RunResult run;
    run.exec = "beginVandrel " + c.bytes;
    run.hud.texts = {"Score: " + c.bytes};
    run.cvars = {{"vandrel_difficulty", c.bytes}};
    std::string summary;
    ASSERT_NO_THROW(summary = sim::summaryJson(sim::SimSettings{}, run));
    const json parsed = json::parse(summary);
    EXPECT_EQ(parsed["settings"]["exec"], "beginVandrel " + c.mended);
    EXPECT_EQ(parsed["hud"][0], "Score: " + c.mended);
    EXPECT_EQ(parsed["settings"]["cvars"]["vandrel_difficulty"], c.mended);

    // The closing report, which goes to a terminal.
    const std::string report = sim::finalReport(run);
    EXPECT_NE(report.find("HUD: Score: " + c.message + "\n"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Bytes, HostileTexts, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// A value cut short for a message is cut between characters, never inside one.
TEST(QuoteForMessage, CutsALongValueBetweenCharacters) {
    const std::string value = std::string(39, 'x') + "\xC3\xA9" + std::string(20, 'y');
    EXPECT_EQ(host::quoteForMessage(value), "\"" + std::string(39, 'x') + "...\" (61 characters)");
}

}  // namespace
