// The host console: how typed lines are split, which numbers a numeric
// variable takes, and when value-changed callbacks run.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/console_log.h"
#include "host/console_text.h"
#include "host/host.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Words = std::vector<std::vector<std::string>>;

// Covers the splitter alone, with no host: the outer list is the commands, the inner one the words
// of each.
TEST(SplitCommands, SeparatesCommandsWordsAndQuotes) {
    struct Case {
        const char* line;
        Words expected;
    };
    // Blank commands between semicolons vanish, while a quoted empty text standing alone is a word
    // of its own. Quotes only switch the splitting off and on, so they can open inside a word:
    // ab"c d"e is the one word abc de. A quote left open runs to the end of the line.
    const Case cases[] = {
        {"beginVandrel", {{"beginVandrel"}}},
        {"  vandrel_difficulty   800  ", {{"vandrel_difficulty", "800"}}},
        {"a 1; b 2;;c", {{"a", "1"}, {"b", "2"}, {"c"}}},
        {"say \"two words; one\" x", {{"say", "two words; one", "x"}}},
        {"set \"\"", {{"set", ""}}},
        {"", {}},
        {" ; ; ", {}},
        {"tab\tseparated\r\n", {{"tab", "separated"}}},
        {"unterminated \"quote here", {{"unterminated", "quote here"}}},
        {"ab\"c d\"e f", {{"abc de", "f"}}},
        {"\"a\"\"b\";c\"\"", {{"ab"}, {"c"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(host::splitCommands(c.line), c.expected) << c.line;

    // A pasted line thousands of characters long, a NUL inside a word.
    const std::string longWord(5000, 'w');
    // The explicit length keeps the NUL and the y after it; the splitter must treat the NUL as an
    // ordinary character of the word.
    const std::string withNul = std::string("x\0y", 3);
    EXPECT_EQ(host::splitCommands(longWord + " " + withNul + ";" + longWord), (Words{{longWord, withNul}, {longWord}}));
}

TEST(ParseDecimal, AcceptsOnlyFiniteDecimalNumbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The whole text must be the number: blanks around it, a trailing letter or an exponent
    // without digits give nullopt. So does 1e400, which has the right form but exceeds the range
    // of a double.
    const Case cases[] = {
        {"400", 400.0},   {"400.0", 400.0}, {"-100", -100.0}, {"+7", 7.0},     {"250.5", 250.5},
        {".5", 0.5},      {"5.", 5.0},      {"1e3", 1000.0},  {"1E-2", 0.01},  {"", std::nullopt},
        {"abc", std::nullopt},  {"nan", std::nullopt},  {"inf", std::nullopt}, {"-inf", std::nullopt},
        {" 12 ", std::nullopt}, {"0x10", std::nullopt}, {"1,5", std::nullopt}, {"1e", std::nullopt},
        {"--1", std::nullopt},  {".", std::nullopt},    {"1e400", std::nullopt}, {"12abc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(host::parseDecimal(c.text), c.value) << c.text;
}

TEST(NumericGetters, TruncateAndSaturate) {
    // The fraction is dropped toward zero, so -3.7 gives -3 and not -4. Values past the 32-bit
    // range stop at its nearest end, and text that is no number reads as 0.
    EXPECT_EQ(host::intValue("400.9"), 400);
    EXPECT_EQ(host::intValue("-3.7"), -3);
    EXPECT_EQ(host::intValue("1e20"), INT32_MAX);
    EXPECT_EQ(host::intValue("-1e20"), INT32_MIN);
    EXPECT_EQ(host::intValue("abc"), 0);
}

// Each test gets a new host with one numeric and one text variable, and a list of the changes
// their callbacks reported, written as name:old value.
class Console : public ::testing::Test {
protected:
    void SetUp() override {
        host.console().registerCvar("level", "400.0", "a number");
        host.console().registerCvar("name", "keeper", "a text");
        for (const char* cvar : {"level", "name"}) {
            // The name is captured by value since the loop variable is gone when the callback
            // runs; the literal it points to lives on.
            host.console().findCvar(cvar)->callbacks.push_back(
                [this, cvar](std::string old, CVarWrapper) { changes.push_back(std::string(cvar) + ":" + old); });
        }
    }
    host::Host host;
    std::vector<std::string> changes;
};

TEST_F(Console, CallbacksRunOnlyOnARealChange) {
    // Numeric variables are compared as numbers: 400 and 400.00 equal 400.0, so no callback runs
    // and the stored text keeps its first spelling.
    host.console().execute("level 400");  // the same number written differently
    host.console().execute("level 400.00");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(host.console().findCvar("level")->value, "400.0");
    host.console().execute("level 800");
    host.console().execute("level 800");
    // Text variables compare as text. Of these three only the first goalie is a change, and its
    // callback gets the old value, keeper.
    host.console().execute("name keeper; name goalie; name goalie");
    EXPECT_THAT(changes, ElementsAre("level:400.0", "name:keeper"));
}

TEST_F(Console, NumericVariablesRefuseOtherTextWithAMessage) {
    const std::string longText(10000, '9');
    const std::string longWord(10000, 'x');
    // 1e40 fits a double but not a float, whose largest value is about 3.4e38. The two quoted
    // entries reach the variable as one word each, the empty one and the one with its blanks kept.
    const char* refused[] = {"abc", "nan", "inf", "-inf", "0x10", "1,5", "1e40", "\"\"", "\" 12 \""};
    for (const char* value : refused) {
        // Clearing first makes the count of one line below belong to this value alone.
        host.consoleLog().clear();
        host.console().execute(std::string("level ") + value);
        ASSERT_EQ(host.consoleLog().lines().size(), 1u) << value;
        EXPECT_THAT(host.consoleLog().lines()[0], HasSubstr("level: ")) << value;
        EXPECT_THAT(host.consoleLog().lines()[0], HasSubstr("the value stays \"400.0\"")) << value;
    }
    // One value is all digits but far too large, the other is no number at all, so the shortening
    // is held to for both kinds of refusal.
    for (const auto& value : {longText, longWord}) {
        host.consoleLog().clear();
        host.console().execute("level " + value);
        ASSERT_EQ(host.consoleLog().lines().size(), 1u);
        EXPECT_LT(host.consoleLog().lines()[0].size(), 200u) << "a long value is cut short in the message";
    }
    EXPECT_EQ(host.console().findCvar("level")->value, "400.0");
    EXPECT_TRUE(changes.empty());
}

TEST_F(Console, ReportsUnknownCommandsAndShowsValues) {
    // Three outcomes in one line, logged in command order: an unknown name, a bare name that shows
    // its stored text, and a refusal for too many values.
    host.console().execute("nosuch 1; level; level 1 2");
    EXPECT_THAT(host.consoleLog().lines(), ElementsAre("Unknown command: \"nosuch\"", "level = \"400.0\"",
                                                       "level: takes one value, got 2; quote a value that has blanks"));
}

TEST_F(Console, NotifiersGetTheirWordsAndRunInOrder) {
    std::vector<std::vector<std::string>> calls;
    // The notifier gets the whole command, its own name as word 0, with quoted text already joined
    // into one word.
    host.console().registerNotifier({"go", [&](std::vector<std::string> words) { calls.push_back(words); }, "go", 4});
    host.console().execute("go; go fast \"and far\"");
    EXPECT_THAT(calls, ElementsAre(std::vector<std::string>{"go"},
                                   std::vector<std::string>{"go", "fast", "and far"}));
}

TEST(HostExecute, ReportsEachRefusedCommandAndRunsTheRest) {
    host::Host host;
    host.console().registerCvar("vandrel_difficulty", "400.0", "");
    host.console().registerCvar("name", "keeper", "");
    const auto refused =
        host.console().execute("vandrel_difficulty 800; nonsense 1; vandrel_difficulty fast; name a b; name \"a b\"");
    // Two of the five commands succeed and leave no entry, so the indices below count refusals,
    // not commands.
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0], "Unknown command: \"nonsense\"");
    EXPECT_EQ(refused[1],
              "vandrel_difficulty: \"fast\" is not a number (write it like 400, -1 or 0.5, with no blanks or "
              "commas); the value stays \"800\"");
    EXPECT_EQ(refused[2], "name: takes one value, got 2; quote a value that has blanks");
    EXPECT_EQ(host.console().findCvar("vandrel_difficulty")->value, "800");
    EXPECT_EQ(host.console().findCvar("name")->value, "a b");
    // Every refusal is also on the console.
    for (const auto& message : refused) {
        const auto& lines = host.consoleLog().lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), message), lines.end());
    }
    // Showing a value does write to the log, but only refusals are returned, so the result is
    // empty.
    EXPECT_TRUE(host.console().execute("vandrel_difficulty; vandrel_difficulty 800").empty())
        << "showing and unchanged values are no refusals";
}

// The refusal comes back from the setter itself, whatever the console's log
// holds by then (a host may keep no log at all).
TEST(HostExecute, TakesTheRefusalFromTheSetterNotFromTheLog) {
    host::Host host;
    host::Cvar& level = *host.console().registerCvar("level", "400.0", "");
    // The echo empties the log whenever it hears a line, so a refusal looked up in the log
    // afterwards would not be found.
    host.consoleLog().setEcho([&](const std::string&) { host.consoleLog().clear(); });
    const auto outcome = host.console().setCvar(level, "1e999");
    EXPECT_EQ(outcome.result, host::Console::SetResult::Rejected);
    // 1e999 is beyond even a double, yet it is reported as out of range and not as text that is no
    // number.
    EXPECT_EQ(outcome.refusal, "level: \"1e999\" is out of range (-3.4e38 to 3.4e38); the value stays \"400.0\"");
    EXPECT_EQ(host.console().setCvar(level, "5").refusal, "");
    // The value starts with a raw escape byte. The refusal spells it as \x1B, so a terminal
    // showing the message gets plain characters and not a control sequence.
    const auto refused = host.console().execute("level \"\x1b[2J\"");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0], "level: \"\\x1B[2J\" is not a number (write it like 400, -1 or 0.5, with no blanks or commas); "
                          "the value stays \"5\"");
}

// The console keeps only the latest lines in memory; whoever listens hears
// every one.
TEST(ConsoleLog, KeepsTheLatestLinesWithinItsBounds) {
    struct Case {
        const char* name;
        std::size_t lines;
        std::size_t bytes;
    };
    // The first case passes the bound on lines with short ones; the last passes the bound on bytes
    // with a single line.
    for (const Case& c : {Case{"many short lines", 3 * host::ConsoleLog::kKeptLines, 10},
                          Case{"long lines", 1000, 50'000}, Case{"one line past the byte bound", 1, 3 * host::ConsoleLog::kKeptBytes}}) {
        SCOPED_TRACE(c.name);
        host::ConsoleLog log;
        std::size_t heard = 0;
        log.setEcho([&](const std::string&) { ++heard; });
        // The index in front makes every line different, so the check on the last line cannot be
        // met by an earlier one.
        for (std::size_t i = 0; i < c.lines; ++i) log.add(std::to_string(i) + std::string(c.bytes, 'x'));
        EXPECT_EQ(heard, c.lines);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back(), std::to_string(c.lines - 1) + std::string(c.bytes, 'x')) << "the last line is kept";
        // The log may run past its named bound before it is trimmed; the test allows up to twice
        // as many lines.
        EXPECT_LE(log.lines().size(), 2 * host::ConsoleLog::kKeptLines);
        std::size_t kept = 0;
        for (const auto& line : log.lines()) kept += line.size();
        // The newest line stays even when it alone is over the limit: in the last case it is three
        // times kKeptBytes plus one digit, hence the max with its own size.
        EXPECT_LE(kept, std::max(2 * host::ConsoleLog::kKeptBytes, log.lines().back().size()));
    }
}

}  // namespace
