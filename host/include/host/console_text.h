#pragma once

// How the console reads what a player types.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Splits a console line into commands (at ';' outside quotes) and each
// command into words (at blanks; "double quotes" group a word).
std::vector<std::vector<std::string>> splitCommands(const std::string& line);

// What a text reads as when a number is wanted.
struct DecimalReading {
    enum class Status { Number, NotANumber, OutOfRange };
    Status status = Status::NotANumber;
    double value = 0.0;  // meaningful for Number only
};

// A decimal number: optional sign, digits with an optional fraction, optional
// exponent. No blanks, no hexadecimal, no inf or nan, no comma for a point.
// Beyond the range of a double it is out of range; closer to zero than the
// smallest double it reads as zero.
DecimalReading readDecimal(std::string_view text);

// The value of readDecimal when it is a number.
std::optional<double> parseDecimal(const std::string& text);

// What a numeric console variable's getters return for its text.
double numericValue(const std::string& text);
int intValue(const std::string& text);

// `text` made safe to show in a message: control characters written as
// escapes (\n, \t, \r, \xHH for the other C0 ones and DEL, \uHHHH for the C1
// ones), and bytes that are not UTF-8 as \xHH (host/utf8_text.h), so a
// message shows on one line and nothing in it drives the terminal.
std::string escapeControls(std::string_view text);

// A value quoted for a console message, cut short when long, its control
// characters escaped.
std::string quoteForMessage(const std::string& text);

}  // namespace host
