// A run's settings: the driver's name in the records, the output limits in bytes.
#include "sim/sim_settings.h"

#include <cmath>

namespace sim {

const char* driverName(Driver driver) { return driver == Driver::Person ? "person" : "bot"; }

namespace {

// The nearest byte: 1.005 MB is 1,005,000 bytes, though 1.005 * 1e6 is a hair
// under it in binary.
std::uint64_t bytesOf(double mb) { return static_cast<std::uint64_t>(std::llround(mb * kBytesPerMb)); }

}  // namespace

std::uint64_t SimSettings::traceLimitBytes() const { return bytesOf(traceLimitMb); }
std::uint64_t SimSettings::replayLimitBytes() const { return bytesOf(replayLimitMb); }

}  // namespace sim
