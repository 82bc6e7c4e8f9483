// How the host console reads a number a player typed: what is a number, what
// is out of range, and what reads as zero.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "host/console_text.h"

namespace {

using Status = host::DecimalReading::Status;

// One table row: the text handed to readDecimal and the reading expected back. The value is
// compared only when status is Number, so rows with another status carry 0.0 merely to fill the
// field.
struct Reading {
    const char* name;
    // A std::string because some rows build their text at run time, and one holds a NUL that would
    // end a C string early.
    std::string text;
    Status status;
    double value;  // for Number
};

// GoogleTest finds this by argument-dependent lookup when it describes a parameter, so a failure
// shows the short name and not a text of 120000 zeros.
void PrintTo(const Reading& c, std::ostream* os) { *os << c.name; }

class ReadDecimal : public ::testing::TestWithParam<Reading> {};

TEST_P(ReadDecimal, ReadsWhatTheRulesSay) {
    const auto& c = GetParam();
    const auto reading = host::readDecimal(c.text);
    EXPECT_EQ(reading.status, c.status);
    if (c.status == Status::Number) {
        // Exact equality, with no tolerance: the reading must be the same double the compiler
        // makes of the literal, also for 1e40.
        EXPECT_EQ(reading.value, c.value);
        // -0.0 == 0.0 is true, so the line above cannot see a lost sign; the "-1e-400" row depends
        // on this check.
        EXPECT_EQ(std::signbit(reading.value), std::signbit(c.value));
    }
}

// Exponent and leading zeros must be weighed together: 120000 zeros after the point and then a 1
// make 10^-120001, which e120001 brings back to exactly 1. A zero mantissa stays zero whatever its
// exponent.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadDecimal,
    ::testing::Values(Reading{"whole", "400", Status::Number, 400.0},
                      Reading{"negative", "-1", Status::Number, -1.0},
                      Reading{"plus_sign", "+2.5", Status::Number, 2.5},
                      Reading{"no_whole_part", ".5", Status::Number, 0.5},
                      Reading{"no_fraction_digits", "5.", Status::Number, 5.0},
                      Reading{"exponent", "1e3", Status::Number, 1000.0},
                      Reading{"upper_exponent_negative", "25E-2", Status::Number, 0.25},
                      Reading{"beyond_float_is_still_a_double", "1e40", Status::Number, 1e40},
                      Reading{"long_but_exact", "1." + std::string(9998, '0'), Status::Number, 1.0},
                      Reading{"zero_with_huge_exponent", "0e999999", Status::Number, 0.0},
                      Reading{"many_leading_zeros_back_to_one", "0." + std::string(120000, '0') + "1e120001",
                              Status::Number, 1.0}));

// Underflow counts as a Number, not as out of range: 1e-400 lies below the smallest positive
// double, about 4.9e-324. In the last row 10^-120001 times 10^119000 leaves 10^-1001, still zero.
INSTANTIATE_TEST_SUITE_P(
    TooSmallReadsAsZero, ReadDecimal,
    ::testing::Values(Reading{"tiny", "1e-400", Status::Number, 0.0},
                      Reading{"tiny_negative_keeps_its_sign", "-1e-400", Status::Number, -0.0},
                      Reading{"tiny_written_out", "0." + std::string(400, '0') + "1", Status::Number, 0.0},
                      Reading{"exponent_beyond_any_int", "1e-99999999999999999999", Status::Number, 0.0},
                      Reading{"many_leading_zeros_exponent_short_of_them",
                              "0." + std::string(120000, '0') + "1e119000", Status::Number, 0.0}));

// The limit is that of a double, about 1.8e308, applied to the whole value: 0.001e400 is 1e397,
// and 120000 zeros with e120400 give 1e399. Clamping an exponent of 1000000 to, say, 100000 before
// counting the zeros would wrongly yield a tiny number.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, ReadDecimal,
    ::testing::Values(Reading{"huge", "1e400", Status::OutOfRange, 0.0},
                      Reading{"huge_negative", "-1e400", Status::OutOfRange, 0.0},
                      Reading{"ten_thousand_digits", std::string(10000, '9'), Status::OutOfRange, 0.0},
                      Reading{"exponent_beyond_any_int", "1e99999999999999999999", Status::OutOfRange, 0.0},
                      Reading{"small_mantissa_huge_exponent", "0.001e400", Status::OutOfRange, 0.0},
                      // Leading zeros must not pull an exponent beyond any saturation back into range.
                      Reading{"many_leading_zeros_huge_exponent", "0." + std::string(120000, '0') + "1e1000000",
                              Status::OutOfRange, 0.0},
                      Reading{"many_leading_zeros_exponent_past_them", "0." + std::string(120000, '0') + "1e120400",
                              Status::OutOfRange, 0.0}));

// The whole text must match a plain decimal form. strtod would take nan, inf and 0x10, skip the
// leading blank of " 12 " and stop quietly after the 12 of "12abc". In the last row the length 3
// keeps the bytes past the NUL, and the split literal stops \0 and 2 from merging into one octal
// escape.
INSTANTIATE_TEST_SUITE_P(
    NotANumber, ReadDecimal,
    ::testing::Values(Reading{"empty", "", Status::NotANumber, 0.0},
                      Reading{"word", "abc", Status::NotANumber, 0.0},
                      Reading{"nan", "nan", Status::NotANumber, 0.0},
                      Reading{"inf", "inf", Status::NotANumber, 0.0},
                      Reading{"minus_inf", "-inf", Status::NotANumber, 0.0},
                      Reading{"infinity", "infinity", Status::NotANumber, 0.0},
                      Reading{"hexadecimal", "0x10", Status::NotANumber, 0.0},
                      Reading{"comma_for_point", "1,5", Status::NotANumber, 0.0},
                      Reading{"blanks_inside", " 12 ", Status::NotANumber, 0.0},
                      Reading{"sign_only", "-", Status::NotANumber, 0.0},
                      Reading{"point_only", ".", Status::NotANumber, 0.0},
                      Reading{"two_signs", "--1", Status::NotANumber, 0.0},
                      Reading{"two_points", "1.2.3", Status::NotANumber, 0.0},
                      Reading{"exponent_without_digits", "1e", Status::NotANumber, 0.0},
                      Reading{"exponent_sign_only", "1e+", Status::NotANumber, 0.0},
                      Reading{"exponent_without_mantissa", "e5", Status::NotANumber, 0.0},
                      Reading{"trailing_word", "12abc", Status::NotANumber, 0.0},
                      Reading{"nul_inside", std::string("1\0" "2", 3), Status::NotANumber, 0.0}));

}  // namespace
