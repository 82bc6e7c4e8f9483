// Splitting a typed line into commands, reading its numbers as the console does, and escaping text for messages.
#include "host/console_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string_view>

#include "host/utf8_text.h"

namespace host {

std::vector<std::vector<std::string>> splitCommands(const std::string& line) {
    std::vector<std::vector<std::string>> commands(1);
    std::string word;
    bool inWord = false;
    bool quoted = false;
    auto endWord = [&] {
        if (inWord) commands.back().push_back(std::move(word));
        word.clear();
        inWord = false;
    };
    // Whole runs of a word's characters at a time: a typed line may be
    // thousands of characters long, and one at a time each is a call.
    constexpr std::string_view kSpecial = "\"; \t\r\n";
    const std::string_view text = line;
    std::size_t i = 0;
    while (i < text.size()) {
        if (quoted) {
            const std::size_t close = std::min(text.find('"', i), text.size());
            word.append(text.substr(i, close - i));
            quoted = close == text.size();
            i = close + 1;
            continue;
        }
        const char c = text[i];
        if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c == ';') {
            endWord();
            commands.emplace_back();
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            endWord();
        } else {
            const std::size_t end = std::min(text.find_first_of(kSpecial, i), text.size());
            word.append(text.substr(i, end - i));
            inWord = true;
            i = end;
            continue;
        }
        ++i;
    }
    endWord();
    std::erase_if(commands, [](const auto& words) { return words.empty(); });
    return commands;
}

DecimalReading readDecimal(std::string_view text) {
    using Status = DecimalReading::Status;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto digits = [&] {
        std::size_t start = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    const bool negative = i < n && text[i] == '-';
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t wholeStart = i;
    const std::size_t whole = digits();
    std::size_t fractionStart = i;
    std::size_t fraction = 0;
    if (i < n && text[i] == '.') {
        fractionStart = ++i;
        fraction = digits();
    }
    if (whole + fraction == 0) return {};
    // 64 bits everywhere (long is 32 on Windows): the exponent is weighed
    // against the count of digits, which can be as long as the text.
    std::int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < n && text[i] == '-';
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponentStart = i;
        if (digits() == 0) return {};
        // Saturated far beyond any text's length, so that many leading zeros
        // cannot pull a huge exponent back into range.
        constexpr std::int64_t kSaturated = 100'000'000'000'000'000;  // 1e17: times ten plus a digit still fits
        for (std::size_t k = exponentStart; k < i && exponent < kSaturated; ++k) {
            exponent = exponent * 10 + (text[k] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (i != n) return {};

    // from_chars takes no leading '+'.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0.0;
    auto [end, error] = std::from_chars(first, text.data() + n, value);
    if (error == std::errc{} && end == text.data() + n && std::isfinite(value)) return {Status::Number, value};

    // from_chars calls both ends of the range out of range; the power of ten
    // of the leading digit tells a huge number from a tiny one.
    std::int64_t leadingPower = 0;
    bool nonZero = false;
    for (std::size_t k = 0; k < whole && !nonZero; ++k) {
        if (text[wholeStart + k] != '0') {
            nonZero = true;
            leadingPower = static_cast<std::int64_t>(whole - k - 1);
        }
    }
    for (std::size_t k = 0; k < fraction && !nonZero; ++k) {
        if (text[fractionStart + k] != '0') {
            nonZero = true;
            leadingPower = -static_cast<std::int64_t>(k + 1);
        }
    }
    if (nonZero && leadingPower + exponent > 0) return {Status::OutOfRange, 0.0};
    return {Status::Number, negative ? -0.0 : 0.0};
}

std::optional<double> parseDecimal(const std::string& text) {
    const DecimalReading reading = readDecimal(text);
    if (reading.status != DecimalReading::Status::Number) return std::nullopt;
    return reading.value;
}

double numericValue(const std::string& text) {
    return parseDecimal(text).value_or(0.0);
}

int intValue(const std::string& text) {
    double v = std::trunc(numericValue(text));
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::string escapeControls(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto hex = [&](const char* prefix, unsigned value, int digits) {
        out += prefix;
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
    };
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceAt(text, i);
        if (length == 0) {
            hex("\\x", static_cast<unsigned char>(text[i++]), 2);  // not UTF-8: the byte itself
            continue;
        }
        const char32_t code = utf8CodePoint(text, i, length);
        if (code == U'\n') {
            out += "\\n";
        } else if (code == U'\r') {
            out += "\\r";
        } else if (code == U'\t') {
            out += "\\t";
        } else if (code < 0x20 || code == 0x7F) {
            hex("\\x", static_cast<unsigned>(code), 2);
        } else if (code >= 0x80 && code <= 0x9F) {
            // C1 controls (CSI among them) drive terminals as C0 ones do; as
            // \u they cannot be read as the invalid byte \xHH would be.
            hex("\\u", static_cast<unsigned>(code), 4);
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string quoteForMessage(const std::string& text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) return "\"" + escapeControls(text) + "\"";
    // Cut between characters, never inside one, so the cut shows no broken byte.
    std::size_t cut = 0;
    for (std::size_t length = 0; cut < kShown; cut += length) {
        length = std::max<std::size_t>(utf8SequenceAt(text, cut), 1);
        if (cut + length > kShown) break;
    }
    return "\"" + escapeControls(std::string_view(text).substr(0, cut)) + "...\" (" + std::to_string(text.size()) +
           " characters)";
}

}  // namespace host
