#pragma once

// How the console reads what a player types.

#include <optional>
#include <string>
#include <vector>

namespace host {

// Splits a console line into commands (at ';' outside quotes) and each
// command into words (at blanks; "double quotes" group a word).
std::vector<std::vector<std::string>> splitCommands(const std::string& line);

// A finite decimal number: optional sign, digits with an optional fraction,
// optional exponent. No blanks, no hexadecimal, no inf or nan.
std::optional<double> parseDecimal(const std::string& text);

// What a numeric console variable's getters return for its text.
double numericValue(const std::string& text);
int intValue(const std::string& text);

// A value quoted for a console message, cut short when long.
std::string quoteForMessage(const std::string& text);

}  // namespace host
