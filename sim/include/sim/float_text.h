#pragma once

// The trace's numbers as text, written straight into memory the caller has
// made room for. A float or double comes out exactly as fmt's "{}" writes it
// (the shortest text that reads back to the same value: "0.1", "-5120",
// "1e+30"), which is what every trace so far holds, but without fmt's
// general machinery (format options, padding, locale) on every number of
// every line.

#include <cstddef>
#include <cstdint>

namespace sim {

// The most any of the writers below puts down ("-1.2345678901234567e-308"
// is 24).
inline constexpr std::size_t kMaxNumberText = 32;

// A finite value: NaN and the infinities are the caller's to spell.
char* writeShortest(char* at, float value);
char* writeShortest(char* at, double value);

char* writeInteger(char* at, std::int64_t value);

}  // namespace sim
