#pragma once

// Holds a trace being written to a recorded one, byte for byte, as it is
// written: a run played again from a recording must write that recording
// again. The first byte that differs, or a trace that runs past the
// recording's end, is where the two parted; the check then stops the run.

#include <atomic>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

class TraceCheck {
public:
    // Throws std::runtime_error when the recording cannot be read.
    TraceCheck(const std::string& recordedPath, std::atomic<bool>* stop);

    // The next bytes written.
    void take(std::string_view bytes);
    // After the last: whether all of the recording was written again.
    void finish();

    // Where the two first differ, when they do: the line (from 1) and what
    // each has there.
    struct Parting {
        std::uint64_t line = 0;
        std::string recorded;  // empty: the recording ended first
        std::string written;   // empty: the written trace ended first
    };
    const std::optional<Parting>& parting() const { return parting_; }

private:
    void part(std::uint64_t lineStart, std::string written);

    std::string path_;
    std::ifstream recorded_;
    std::atomic<bool>* stop_;
    std::uint64_t offset_ = 0;     // bytes compared so far
    std::uint64_t newlines_ = 0;   // whole lines among them
    std::uint64_t lineStart_ = 0;  // where the line in progress starts
    std::string lineSoFar_;        // and its bytes, for a message
    std::optional<Parting> parting_;
};

}  // namespace sim
