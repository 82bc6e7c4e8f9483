// What a player can type at the console, at its most hostile: every console
// variable given every awkward value, the difficulties around the speed
// formula's zero divisor played through a shot of the real library, and the
// notifiers with odd words. Each has one defined result, and the host says
// clearly what it refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "drill/console_variables.h"
#include "drill/drill_math.h"
#include "kit/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testkit::EngineTest;
using testkit::PluginTest;

// ---------------------------------------------------------------- values

enum class Outcome { Accepted, NotANumber, OutOfRange };

struct HostileValue {
    const char* name;
    std::string typed;  // the value word exactly as it reaches the variable
    Outcome outcome;
    double number;      // Accepted: the number it stands for
    std::string shown;  // refused: the value as the message quotes it
};

void PrintTo(const HostileValue& v, std::ostream* os) { *os << v.name; }

const std::string kTenThousandLetters(10000, 'a');
const std::string kTenThousandDigits(10000, '9');
const std::string kLongOne = "1." + std::string(9998, '0');

HostileValue accepted(const char* name, std::string typed, double number) {
    return {name, std::move(typed), Outcome::Accepted, number, ""};
}
HostileValue refused(const char* name, std::string typed, Outcome why, std::string shown) {
    return {name, std::move(typed), why, 0.0, std::move(shown)};
}

const HostileValue kHostileValues[] = {
    refused("empty", "", Outcome::NotANumber, "\"\""),
    refused("word", "abc", Outcome::NotANumber, "\"abc\""),
    refused("nan", "nan", Outcome::NotANumber, "\"nan\""),
    refused("inf", "inf", Outcome::NotANumber, "\"inf\""),
    refused("minus_inf", "-inf", Outcome::NotANumber, "\"-inf\""),
    refused("beyond_float", "1e40", Outcome::OutOfRange, "\"1e40\""),
    refused("just_beyond_float", "3.5e38", Outcome::OutOfRange, "\"3.5e38\""),
    refused("beyond_double", "1e400", Outcome::OutOfRange, "\"1e400\""),
    refused("blanks_around", " 12 ", Outcome::NotANumber, "\" 12 \""),
    refused("hexadecimal", "0x10", Outcome::NotANumber, "\"0x10\""),
    refused("comma_for_point", "1,5", Outcome::NotANumber, "\"1,5\""),
    refused("ten_thousand_letters", kTenThousandLetters, Outcome::NotANumber,
            "\"" + std::string(40, 'a') + "...\" (10000 characters)"),
    refused("ten_thousand_digits", kTenThousandDigits, Outcome::OutOfRange,
            "\"" + std::string(40, '9') + "...\" (10000 characters)"),
    refused("leading_zeros_then_a_huge_exponent", "0." + std::string(120000, '0') + "1e1000000", Outcome::OutOfRange,
            "\"0." + std::string(38, '0') + "...\" (" + std::to_string(120000 + 11) + " characters)"),
    refused("escape_sequence", "\x1b[2J", Outcome::NotANumber, "\"\\x1B[2J\""),
    refused("newline_inside", "1\n2", Outcome::NotANumber, "\"1\\n2\""),
    accepted("ten_thousand_characters_of_one", kLongOne, 1.0),
    accepted("largest_float", "3.4e38", 3.4e38),
    accepted("tiny_reads_as_zero", "1e-400", 0.0),
    accepted("negative", "-7", -7.0),
    accepted("fraction", "0.5", 0.5),
};

// ------------------------------------------------------------- variables

// Every row of the drill's table, read back through what the row says it
// drives: a switch's member of the run, or the difficulty's factor.
struct Variable {
    const drill::ConsoleVariable* row;
    const drill::ConsoleVariable* operator->() const { return row; }
};

void PrintTo(const Variable& v, std::ostream* os) { *os << v->name; }

std::vector<Variable> everyVariable() {
    std::vector<Variable> rows;
    for (const drill::ConsoleVariable& row : drill::kConsoleVariables) rows.push_back({&row});
    return rows;
}

// Set first, so that an accepted value shows: off for a switch, the
// difficulty's default for the difficulty.
const char* startOf(Variable v) {
    switch (v->mirror) {
        case drill::Mirror::Switch: return "0";
        case drill::Mirror::Difficulty: return "400";
    }
    ADD_FAILURE() << v->name << ": no start value for its kind";
    return "0";
}

// The run's field the variable drives, as a number.
double fieldOf(Variable v, const RunState& run) {
    switch (v->mirror) {
        case drill::Mirror::Switch: return run.*(v->flag) ? 1.0 : 0.0;
        case drill::Mirror::Difficulty: return double{run.difficultyFactor};
    }
    ADD_FAILURE() << v->name << ": no field for its kind";
    return 0.0;
}

// What that field holds after the variable has taken `number`: a switch is on
// when the whole part of its number is not zero.
double fieldFor(Variable v, double number) {
    switch (v->mirror) {
        case drill::Mirror::Switch: return std::trunc(number) != 0.0 ? 1.0 : 0.0;
        case drill::Mirror::Difficulty: return double{drill::difficultyFactorFor(static_cast<float>(number))};
    }
    ADD_FAILURE() << v->name << ": no field value for its kind";
    return 0.0;
}

bool logsDifficulty(Variable v) { return v->mirror == drill::Mirror::Difficulty; }

class HostileConsole : public EngineTest, public ::testing::WithParamInterface<std::tuple<Variable, HostileValue>> {};

TEST_P(HostileConsole, GivesOneDefinedResultAndSaysWhatItRefused) {
    const auto& [variable, value] = GetParam();
    const char* start = startOf(variable);
    host.console().execute(std::string(variable->name) + " " + start);
    const double before = fieldOf(variable, run());
    const std::string textBefore = host.console().findCvar(variable->name)->value;
    host.consoleLog().clear();
    host.journal().clear();

    host.console().execute(std::string(variable->name) + " \"" + value.typed + "\"");

    const std::string text = host.console().findCvar(variable->name)->value;
    int changes = 0;
    for (const auto& entry : host.journal().entries()) changes += testkit::isCall(entry, host::Call::CvarChanged);
    if (value.outcome == Outcome::Accepted) {
        // A value equal to the one in force changes nothing, not even the text.
        const bool same = value.number == std::stod(start);
        EXPECT_EQ(text, same ? textBefore : value.typed);
        EXPECT_EQ(changes, same ? 0 : 1);
        EXPECT_EQ(fieldOf(variable, run()), fieldFor(variable, value.number));
        if (logsDifficulty(variable) && !same) {
            EXPECT_THAT(host.consoleLog().lines(), ElementsAre(::testing::StartsWith("Difficulty: ")));
        } else {
            EXPECT_THAT(host.consoleLog().lines(), IsEmpty());
        }
    } else {
        const std::string why = value.outcome == Outcome::NotANumber
                                    ? " is not a number (write it like 400, -1 or 0.5, with no blanks or commas); "
                                    : " is out of range (-3.4e38 to 3.4e38); ";
        EXPECT_THAT(host.consoleLog().lines(), ElementsAre(std::string(variable->name) + ": " + value.shown + why +
                                                   "the value stays \"" + textBefore + "\""));
        EXPECT_EQ(text, textBefore);
        EXPECT_EQ(fieldOf(variable, run()), before);
        EXPECT_EQ(changes, 0) << "a refused value reached the plugin";
    }
    EXPECT_EQ(host.exceptionsCaught(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryVariable, HostileConsole,
                         ::testing::Combine(::testing::ValuesIn(everyVariable()), ::testing::ValuesIn(kHostileValues)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param).name;
                         });

// What the console does with a line before a variable or notifier sees it.
using ConsoleWords = EngineTest;

TEST_F(ConsoleWords, UnquotedBlanksSeparateWordsSoOneValueIsTaken) {
    host.console().execute("vandrel_difficulty    12   ");
    EXPECT_EQ(host.console().findCvar("vandrel_difficulty")->value, "12");
    EXPECT_EQ(run().difficultyFactor, drill::difficultyFactorFor(12.0f));
}

TEST_F(ConsoleWords, AnUnknownCommandIsNamedCutShort) {
    host.consoleLog().clear();
    host.console().execute("BEGINVANDREL; " + std::string(10000, 'x'));
    EXPECT_THAT(host.consoleLog().lines(), ElementsAre("Unknown command: \"BEGINVANDREL\"",
                                               "Unknown command: \"" + std::string(40, 'x') +
                                                   "...\" (10000 characters)"));
    EXPECT_FALSE(run().running);
}

// ------------------------------------------ difficulty around zero divisor

struct DifficultyShot {
    const char* typed;
    const char* logged;  // the "Difficulty: " line
};

void PrintTo(const DifficultyShot& d, std::ostream* os) { *os << d.typed; }

class DifficultyBeyondTheDivisor : public PluginTest, public ::testing::WithParamInterface<DifficultyShot> {};

// The speed formula's divisor, 2000 * factor + the aim point's distance from
// the reference point (at least 440), reaches zero near a difficulty of 1220;
// beyond, it is negative. Every shot then flies at the cap, never at a
// negative or wrapped-around speed.
TEST_P(DifficultyBeyondTheDivisor, PlansAndFiresEveryShotAtTheCap) {
    const auto& d = GetParam();
    host.consoleLog().clear();
    host.console().execute(std::string("vandrel_difficulty ") + d.typed);
    EXPECT_THAT(host.consoleLog().lines(), ElementsAre(d.logged));

    std::srand(5);
    host.console().execute("beginVandrel");
    for (int shot = 0; shot < 6; ++shot) {
        host.frame();  // reset
        host.clock().advance(751.0);
        host.frame();  // ball staged, shot planned
        host.clock().advance(2001.0);
        host.frame();  // fired
        host.world().ball.location = {0.0f, -5300.0f, 100.0f};
        host.frame();  // a goal
        host.frame();  // the pause is over
    }
    const auto fired = testkit::opsNamed(host.journal().entries(), host::Call::ServerGenerateShot);
    ASSERT_EQ(fired.size(), 6u);
    for (const auto& shot : fired) EXPECT_EQ(std::get<float>(shot.args.at(2)), 1999.0f);
    int speedLines = 0;
    for (const auto& line : host.consoleLog().lines()) {
        if (line.starts_with("SPEED == ")) {
            EXPECT_EQ(line, "SPEED == 1999");
            ++speedLines;
        }
    }
    EXPECT_EQ(speedLines, 6);
    EXPECT_EQ(host.exceptionsCaught(), 0);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, DifficultyBeyondTheDivisor,
                         ::testing::Values(DifficultyShot{"1219", "Difficulty: -0.219000"},
                                           DifficultyShot{"1220", "Difficulty: -0.220000"},
                                           DifficultyShot{"1221", "Difficulty: -0.221000"},
                                           DifficultyShot{"100000", "Difficulty: -99.000000"}));

// --------------------------------------------------------------- notifiers

struct NotifierLine {
    const char* name;
    std::string line;
    int startLines;       // "******Starting vandrel*******" written
    bool runInProgress;   // the hooks and the drawable in place afterwards
    std::vector<std::string> hostMessages;  // what the console said besides
};

void PrintTo(const NotifierLine& n, std::ostream* os) { *os << n.name; }

class NotifierWords : public PluginTest, public ::testing::WithParamInterface<NotifierLine> {};

TEST_P(NotifierWords, AreIgnoredAndReachNoFormatString) {
    const auto& n = GetParam();
    host.consoleLog().clear();
    host.console().execute(n.line);

    int starts = 0;
    std::vector<std::string> others;
    for (const auto& line : host.consoleLog().lines()) {
        if (line == "******Starting vandrel*******") {
            ++starts;
        } else {
            others.push_back(line);
        }
    }
    EXPECT_EQ(starts, n.startLines);
    EXPECT_EQ(others, n.hostMessages);
    const int expectedHooks = n.runInProgress ? 1 : 0;
    EXPECT_EQ(host.hooks().count(kViewportTickFunction), expectedHooks);
    EXPECT_EQ(host.hooks().count(kBallHitFunction), expectedHooks);
    EXPECT_EQ(host.hooks().count(kInputOverrideFunction), expectedHooks);
    EXPECT_EQ(host.drawables().count(), expectedHooks);
    EXPECT_EQ(host.exceptionsCaught(), 0);

    // Whatever the words were, a run that started plays its first shot.
    host.frame();
    host.clock().advance(751.0);
    host.frame();
    bool planned = false;
    for (const auto& line : host.consoleLog().lines()) planned = planned || line.starts_with("SPEED == ");
    EXPECT_EQ(planned, n.runInProgress);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NotifierWords,
    ::testing::Values(
        NotifierLine{"plain_begin", "beginVandrel", 1, true, {}},
        NotifierLine{"begin_with_words", "beginVandrel now please", 1, true, {}},
        NotifierLine{"begin_with_format_directives", "beginVandrel {} {0} %s %n %x", 1, true, {}},
        NotifierLine{"begin_with_quoted_separator", "beginVandrel \"a;b\" \"\"", 1, true, {}},
        NotifierLine{"begin_with_unterminated_quote", "beginVandrel \"never closed", 1, true, {}},
        NotifierLine{"begin_with_ten_thousand_characters", "beginVandrel " + std::string(10000, 'w'), 1, true, {}},
        NotifierLine{"begin_among_blanks", " \t beginVandrel \t ", 1, true, {}},
        NotifierLine{"begin_twice_keeps_one_set_of_hooks", "beginVandrel; beginVandrel", 2, true, {}},
        NotifierLine{"begin_then_exit", "beginVandrel; exitVandrel now", 1, false, {}},
        NotifierLine{"exit_when_idle", "exitVandrel", 0, false, {}},
        NotifierLine{"exit_twice_with_words", "exitVandrel a; exitVandrel {} b", 0, false, {}},
        NotifierLine{"separators_only", ";;; ;", 0, false, {}},
        NotifierLine{"wrong_case", "BeginVandrel", 0, false, {"Unknown command: \"BeginVandrel\""}},
        NotifierLine{"glued_words", "beginVandrelnow", 0, false, {"Unknown command: \"beginVandrelnow\""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
