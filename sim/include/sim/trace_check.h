#pragma once

// Holds a trace being written to a recorded one, byte for byte, as it is
// written: a run played again from a recording must write that recording
// again. The written bytes are held to the recording's print (the digest up
// to the end of each block, recording_print.h) through the writer's own
// digest, a block at a time, so no byte is hashed twice and the recording
// is neither read again nor kept in memory. Where a block differs, the
// recording is read again up to it to find the first byte that differs, or
// a trace that runs past the recording's end: there the two parted, and the
// check stops the run.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sim/recording_print.h"
#include "sim/trace_digest.h"

namespace sim {

class TraceCheck {
public:
    TraceCheck(std::shared_ptr<const RecordingPrint> recorded, std::atomic<bool>* stop);

    // The next bytes written, which go to `digest` (the writer's, that has
    // had every byte before them) on the way.
    void take(std::string_view bytes, TraceDigest& digest);
    // After the last, with that digest: whether all of the recording was
    // written again.
    void finish(const TraceDigest& digest);

    // Where the two first differ, when they do: the line (from 1) and what
    // each has there.
    struct Parting {
        std::uint64_t line = 0;
        std::string recorded;  // empty: the recording ended first
        std::string written;   // empty: the written trace ended first
        // The recording's file no longer matches its print: it changed
        // while it was played, so where the run parts from it is not known.
        bool recordingChanged = false;
    };
    const std::optional<Parting>& parting() const { return parting_; }

private:
    // Holds the written block `index` to the recording's: `written` its
    // bytes (a whole block, or the last bytes), `digest` of all up to them.
    void check(std::size_t index, std::string_view written, std::uint64_t digest);
    void part(std::size_t index, std::string_view written);

    std::shared_ptr<const RecordingPrint> recorded_;
    std::atomic<bool>* stop_;
    std::uint64_t taken_ = 0;  // bytes written
    std::size_t index_ = 0;    // of the block being written
    std::string earlier_;      // its bytes that came in earlier pieces
    std::optional<Parting> parting_;
};

}  // namespace sim
