#pragma once

// A recording's lines, read once from its file in large blocks and handed
// out as views of the block they are in, with no copy. A line the caller
// must hold whole to read it (holds() says which, from its start) is held
// whole up to a bound; longer, it is handed out as too long, unread. Any
// other line too long for the block is passed over as it streams by, never
// held, whatever its length. Every byte read goes to the trace's digest,
// a block at a time, and so to the recording's print (recording_print.h):
// the end line's bytes only once the digest before it is known.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/recording_file.h"
#include "sim/recording_print.h"
#include "sim/trace_digest.h"

namespace sim {

class RecordingLines {
public:
    // Whether the line numbered `number` (from 1), of which `start` is the
    // beginning, must be held whole.
    using Holds = std::function<bool(std::string_view start, std::uint64_t number)>;

    // How much is read at a time.
    static constexpr std::size_t kBlockBytes = 1 << 20;

    RecordingLines(RecordingFile& file, RecordingPrint& print, Holds holds, std::size_t mostHeld);

    struct Line {
        std::string_view text;     // without its newline; valid until the next call; empty for a line passed over
        std::uint64_t number = 0;  // from 1
        std::uint64_t start = 0;   // its first byte's offset in the file
        bool whole = true;         // false: passed over, or too long to hold (then `text` is its start)
        bool tooLong = false;      // held lines only: longer than the bound
        bool ended = true;         // with its newline (false: the file's last bytes)
    };
    // The next line, or none at the file's end. Throws RecordingUnreadable.
    std::optional<Line> next();

    // Keeps the line last handed out (a whole one), with its bytes, out of
    // the digest until a further line is handed out: the end line, which
    // its digest does not cover.
    void holdBack();
    // That line as it stands now (a later read may have moved it).
    std::string_view heldBack() const;
    // The digest of every byte before the line held back.
    std::string digestBeforeHeldBack();
    // At the file's end, once the line held back is read: the print takes
    // the last bytes.
    void finishPrint();

private:
    // Reads more, making room; false when a line to be held runs past the bound.
    bool refill();
    Line handOut(const Line& line, std::size_t next);
    void digestTo(std::size_t at);  // the bytes before buffer_[at] into the digest and the print

    // How much of a line too long to hold is handed out, to tell its kind.
    static constexpr std::size_t kShownStart = 200;

    RecordingFile& file_;
    RecordingPrint& print_;
    Holds holds_;
    std::size_t mostHeld_;
    TraceDigest digest_;

    std::vector<char> buffer_;
    std::uint64_t base_ = 0;      // the file's offset of buffer_[0]
    std::size_t begin_ = 0;       // of the line not yet handed out
    std::size_t scan_ = 0;        // searched for its newline up to here
    std::size_t end_ = 0;         // bytes read into the buffer
    std::uint64_t number_ = 0;    // lines handed out
    bool passing_ = false;        // the line in hand is passed over
    bool atEnd_ = false;          // the file has no more bytes
    bool holding_ = false;        // a line is held back
    std::uint64_t lastStart_ = 0;  // the line last handed out
    std::size_t lastSize_ = 0;
    std::uint64_t heldStart_ = 0;
    std::size_t heldSize_ = 0;
};

}  // namespace sim
