// The shortest digits that read back to the same float or double, laid out as fmt's "{}" lays them out.
#include "sim/float_text.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

namespace sim {

namespace {

// "00" to "99": two digits a step.
struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
    const char* of(std::uint64_t pair) const { return text + 2 * pair; }
};
constexpr DigitPairs kPairs;

// Writes the digits of `value` so that they end at `end`.
void digitsEndingAt(char* end, std::uint64_t value) {
    while (value >= 100) {
        end -= 2;
        std::memcpy(end, kPairs.of(value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        std::memcpy(end - 2, kPairs.of(value), 2);
    } else {
        end[-1] = static_cast<char>('0' + value);
    }
}

int digitCount(std::uint64_t value) {
    constexpr std::uint64_t kPowers[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000,
                                         10000000000000000,
                                         100000000000000000,
                                         1000000000000000000,
                                         10000000000000000000u};
    // log10(2) is about 1233 / 4096: a first guess from the bit width, one too many at most.
    const int guess = (std::bit_width(value | 1) * 1233) >> 12;
    return guess + ((value | 1) >= kPowers[guess] ? 1 : 0);
}

char* writeUnsigned(char* at, std::uint64_t value) {
    char* end = at + digitCount(value);
    digitsEndingAt(end, value);
    return end;
}

// significand * 10^exponent laid out as fmt's general format lays it out:
// plain digits while the leading digit's power of ten is in [-4, 16), else
// d.ddde+XX with at least two digits of exponent.
char* writeDecimal(char* at, std::uint64_t significand, int exponent) {
    const int count = digitCount(significand);
    const int leading = exponent + count - 1;
    if (leading < -4 || leading >= 16) {
        // The digits one place on, then the first moved before the point.
        digitsEndingAt(at + 1 + count, significand);
        at[0] = at[1];
        if (count > 1) {
            at[1] = '.';
            at += count + 1;
        } else {
            at += 1;
        }
        *at++ = 'e';
        int power = leading;
        *at++ = power < 0 ? '-' : '+';
        if (power < 0) power = -power;
        if (power >= 100) {
            if (power >= 1000) *at++ = static_cast<char>('0' + power / 1000);
            *at++ = static_cast<char>('0' + power / 100 % 10);
            power %= 100;
        }
        std::memcpy(at, kPairs.of(static_cast<std::uint64_t>(power)), 2);
        return at + 2;
    }
    if (exponent >= 0) {
        digitsEndingAt(at + count, significand);
        at += count;
        std::memset(at, '0', static_cast<std::size_t>(exponent));
        return at + exponent;
    }
    const int whole = exponent + count;  // digits before the point
    if (whole > 0) {
        // The digits one place on, then the whole part moved before the point.
        digitsEndingAt(at + 1 + count, significand);
        std::memmove(at, at + 1, static_cast<std::size_t>(whole));
        at[whole] = '.';
        return at + 1 + count;
    }
    *at++ = '0';
    *at++ = '.';
    std::memset(at, '0', static_cast<std::size_t>(-whole));
    at -= whole;
    digitsEndingAt(at + count, significand);
    return at + count;
}

template <typename T>
char* writeShortestOf(char* at, T value) {
    if (std::signbit(value)) {
        *at++ = '-';
        value = -value;
    }
    // A whole number below 2^digits, as most of a trace's are (the clock in
    // milliseconds, pixels, colours): it sits at most half a unit from its
    // neighbours, so no text with fewer digits reads back to it and its own
    // digits are the shortest.
    constexpr T kExactWholeBelow = static_cast<T>(std::uint64_t{1} << std::numeric_limits<T>::digits);
    if (value < kExactWholeBelow) {
        const auto whole = static_cast<std::uint64_t>(value);
        if (static_cast<T>(whole) == value) return writeUnsigned(at, whole);
    }
    // The same shortest digits fmt's "{}" takes.
    const auto decimal = fmt::detail::dragonbox::to_decimal(value);
    return writeDecimal(at, decimal.significand, decimal.exponent);
}

}  // namespace

char* writeShortest(char* at, float value) { return writeShortestOf(at, value); }

char* writeShortest(char* at, double value) { return writeShortestOf(at, value); }

char* writeInteger(char* at, std::int64_t value) {
    if (value >= 0) return writeUnsigned(at, static_cast<std::uint64_t>(value));
    *at++ = '-';
    return writeUnsigned(at, 0 - static_cast<std::uint64_t>(value));
}

}  // namespace sim
