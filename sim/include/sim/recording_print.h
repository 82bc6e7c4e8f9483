#pragma once

// What a run played again is held to, byte for byte: a print of the
// recording taken while it is read, once, as the trace's own digest (XXH3,
// 64 bits: trace_digest.h) of its bytes up to the end of each block of it.
// The trace the run writes is held to the print as its writer digests it
// (trace_check.h), so no byte is hashed twice, and the recording is neither
// read a second time nor kept in memory: the print of a 60 MB trace takes
// 7 KB. Only where the two part is the recording read again, from the file
// still open, to show the line; a block that no longer matches its print
// there tells a recording that changed on disk since.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "sim/recording_file.h"
#include "sim/trace_digest.h"

namespace sim {

class RecordingPrint {
public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    explicit RecordingPrint(std::shared_ptr<const RecordingFile> file) : file_(std::move(file)) {}

    // The recording's next bytes, as read, which go to `digest` (the
    // recording's, that has had every byte before them) on the way.
    void take(std::string_view bytes, TraceDigest& digest);
    // After the last.
    void finish(const TraceDigest& digest);

    std::uint64_t size() const { return size_; }
    std::size_t blocks() const { return prefixes_.size(); }
    // Whether `digest`, of a trace's first `bytes` bytes, is the
    // recording's up to the end of its block `index` (the last may end
    // before a whole block); false past its end.
    bool matches(std::size_t index, std::uint64_t bytes, std::uint64_t digest) const {
        if (index >= prefixes_.size()) return false;
        const std::uint64_t blockEnd = std::min<std::uint64_t>((static_cast<std::uint64_t>(index) + 1) * kBlockBytes, size_);
        return bytes == blockEnd && digest == prefixes_[index];
    }
    const RecordingFile& file() const { return *file_; }

    // Gives `bytes` to `digest` in pieces that end at each block's end,
    // calling `blockEnd(at)` there, `at` being where in `bytes` the block
    // ends; `taken` counts every byte the digest has had.
    template <typename BlockEnd>
    static void takeInBlocks(TraceDigest& digest, std::uint64_t& taken, std::string_view bytes, BlockEnd&& blockEnd) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::size_t room = kBlockBytes - static_cast<std::size_t>(taken % kBlockBytes);
            const std::size_t part = std::min(room, bytes.size() - at);
            digest.take(bytes.substr(at, part));
            taken += part;
            at += part;
            if (part == room) blockEnd(at);
        }
    }

private:
    std::shared_ptr<const RecordingFile> file_;
    std::vector<std::uint64_t> prefixes_;
    std::uint64_t size_ = 0;
};

}  // namespace sim
