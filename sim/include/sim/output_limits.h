#pragma once

// The most a run's outputs may hold unless told otherwise. The options give
// them in MB of a million bytes.

#include <cstdint>

namespace sim {

inline constexpr double kBytesPerMb = 1e6;

// A drill writes about 57 MB at 120 frames a second and 485 MB at 1000
// (1.9 MB a simulated second): this holds the default 900 simulated seconds
// at 1000 Hz, and stops a run meant to go on for hours before the disk fills.
inline constexpr std::uint64_t kDefaultTraceLimitBytes = 4'000'000'000;  // 4000 MB

// A default drill's page holds about 0.65 MB at 120 frames a second and
// 4.8 MB at 1000; this holds a run of the default 900 simulated seconds at
// 1000 Hz (some 17 MB) with room to spare, and keeps a page a browser still
// opens.
inline constexpr std::uint64_t kDefaultReplayLimitBytes = 50'000'000;  // 50 MB

}  // namespace sim
