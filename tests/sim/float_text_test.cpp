// The trace's numbers: every float and double as fmt's "{}" writes it, which
// is what the traces already written hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "sim/float_text.h"

namespace {

// T is deduced from the argument, so a float reaches writeShortest as a float. Widened to double
// first, 0.1f would come out as 0.10000000149011612 instead of 0.1.
template <typename T>
std::string shortest(T value) {
    char text[sim::kMaxNumberText];
    // The returned count sets the string's length, so the buffer needs no terminating NUL. Both
    // arguments are evaluated before the constructor reads the buffer, so the digits are there by
    // then.
    return std::string(text, sim::writeShortest(text, value));
}

template <typename T>
std::vector<T> edgeCases() {
    using Limits = std::numeric_limits<T>;
    const T exactWholeEnd = std::ldexp(T(1), Limits::digits);  // 2^24, 2^53: the last whole numbers held exactly
    // At exactWholeEnd the step between neighbours grows from 1 to 2, hence + 2: for float,
    // 16777217 cannot be held. The three clock values at the end stay distinct as doubles, but as
    // floats, 131072 apart here, all become 1767225556992.
    std::vector<T> values = {T(0),
                             -T(0),
                             T(1),
                             T(-1),
                             T(0.1),
                             T(5),
                             T(255),
                             T(-5120),
                             T(91.25),
                             Limits::min(),
                             Limits::denorm_min(),
                             -Limits::denorm_min(),
                             Limits::max(),
                             Limits::lowest(),
                             Limits::epsilon(),
                             exactWholeEnd,
                             exactWholeEnd - 1,
                             -(exactWholeEnd - 1),
                             exactWholeEnd + 2,
                             std::nextafter(exactWholeEnd, T(0)),
                             T(1767225600000.0),
                             T(1767225602008.0),
                             T(1767225612345.25)};
    // Either side of every power of ten in range, where the layout changes
    // (plain digits for 1e-4 up to below 1e16, an exponent outside).
    for (int power = Limits::min_exponent10; power <= Limits::max_exponent10; ++power) {
        const T ten = static_cast<T>(std::pow(10.0L, power));
        values.insert(values.end(), {ten, std::nextafter(ten, T(0)), std::nextafter(ten, Limits::infinity()), -ten});
        // Still finite at the top of the range: 1.5e38 for float and 1.5e308 for double.
        values.push_back(ten * T(1.5));
    }
    return values;
}

// Bits must be as wide as T, since sizeof value bytes are copied out of it. Random bit patterns
// spread the values over all exponents and both signs, subnormals included.
template <typename T, typename Bits>
void expectLikeFmtForRandomBits(int count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    int checked = 0;
    while (checked < count) {
        const auto bits = static_cast<Bits>(random());
        T value;
        std::memcpy(&value, &bits, sizeof value);
        // An exponent of all ones is an infinity or a NaN, about 1 float in 256. It is skipped
        // uncounted, so count stays the number of values compared.
        if (!std::isfinite(value)) continue;
        ASSERT_EQ(shortest(value), fmt::format("{}", value)) << "bits " << std::hex << bits;
        ++checked;
    }
}

TEST(WriteShortest, WritesWhatFmtWritesAtTheEdges) {
    for (float value : edgeCases<float>()) {
        if (std::isfinite(value)) {
            EXPECT_EQ(shortest(value), fmt::format("{}", value)) << value;
        }
    }
    for (double value : edgeCases<double>()) {
        if (std::isfinite(value)) {
            EXPECT_EQ(shortest(value), fmt::format("{}", value)) << value;
        }
    }
}

TEST(WriteShortest, WritesWhatFmtWritesForRandomBits) {
    expectLikeFmtForRandomBits<float, std::uint32_t>(200'000, 1);
    expectLikeFmtForRandomBits<double, std::uint64_t>(200'000, 2);
}

// Where a trace's numbers are: whole numbers and fractions of a few digits,
// anywhere from a millimetre to the clock in milliseconds.
TEST(WriteShortest, WritesWhatFmtWritesForTheTracesNumbers) {
    std::mt19937_64 random(3);
    // The exponent is drawn evenly, not the value, so small magnitudes come up as often as large
    // ones.
    std::uniform_real_distribution<double> exponent(-4.0, 13.0);
    for (int i = 0; i < 200'000; ++i) {
        const double magnitude = std::pow(10.0, exponent(random)) * (i % 2 == 0 ? 1 : -1);
        // For example 3.3 becomes 26.4, then 26, then 3.25. Magnitudes under a sixteenth become
        // zero, negative zero on odd turns.
        const double rounded = std::round(magnitude * 8.0) / 8.0;  // the clock's and the HUD's eighths
        for (double value : {magnitude, rounded, std::round(magnitude)}) {
            ASSERT_EQ(shortest(value), fmt::format("{}", value)) << value;
            const auto single = static_cast<float>(value);
            ASSERT_EQ(shortest(single), fmt::format("{}", single)) << single;
        }
    }
}

TEST(WriteInteger, WritesEveryLengthAndBothEnds) {
    std::vector<std::int64_t> values = {0, std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max()};
    // The bound keeps ten *= 10 from overflowing: the last turn has ten at 10^17, and 10^18 ends
    // the loop. The 19-digit values are the two limits above.
    for (std::int64_t ten = 1; ten <= std::numeric_limits<std::int64_t>::max() / 10; ten *= 10) {
        values.insert(values.end(), {ten - 1, ten, ten + 1, -ten, -(ten - 1), 10 * ten - 1});
    }
    for (std::int64_t value : values) {
        char text[sim::kMaxNumberText];
        EXPECT_EQ(std::string(text, sim::writeInteger(text, value)), std::to_string(value));
    }
}

}  // namespace
