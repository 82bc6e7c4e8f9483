// A recording's print: the digest of its bytes up to each block's end, taken as it is read.
#include "sim/recording_print.h"

namespace sim {

void RecordingPrint::take(std::string_view bytes, TraceDigest& digest) {
    takeInBlocks(digest, size_, bytes, [&](std::size_t) { prefixes_.push_back(digest.value()); });
}

void RecordingPrint::finish(const TraceDigest& digest) {
    if (size_ % kBlockBytes != 0) prefixes_.push_back(digest.value());
}

}  // namespace sim
