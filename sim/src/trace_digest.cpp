// XXH3 over a trace's bytes, taken as they are written or read.
#include "sim/trace_digest.h"

#include <new>

#include <fmt/format.h>
#include <xxhash.h>

namespace sim {

struct TraceDigest::State {
    XXH3_state_t* xxh3 = XXH3_createState();
    ~State() { XXH3_freeState(xxh3); }
};

// The reset is needed before the first update, as a newly created state is not yet set up for
// hashing.
TraceDigest::TraceDigest() : state_(std::make_unique<State>()) {
    if (state_->xxh3 == nullptr) throw std::bad_alloc();
    XXH3_64bits_reset(state_->xxh3);
}

TraceDigest::~TraceDigest() = default;

void TraceDigest::take(std::string_view bytes) { XXH3_64bits_update(state_->xxh3, bytes.data(), bytes.size()); }

void TraceDigest::reset() { XXH3_64bits_reset(state_->xxh3); }

// Reading the digest leaves the state as it was, so TraceCheck can ask at each block's end and go
// on taking bytes.
std::uint64_t TraceDigest::value() const { return XXH3_64bits_digest(state_->xxh3); }

std::string TraceDigest::hex() const { return fmt::format("{:016x}", value()); }

}  // namespace sim
