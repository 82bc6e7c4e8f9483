// A recording's lines out of large blocks: held whole when they must be, passed over unheld otherwise, the digest and print taken a block at a time.
#include "sim/recording_lines.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace sim {

RecordingLines::RecordingLines(RecordingFile& file, RecordingPrint& print, Holds holds, std::size_t mostHeld)
    : file_(file), print_(print), holds_(std::move(holds)), mostHeld_(mostHeld), buffer_(kBlockBytes) {}

std::optional<RecordingLines::Line> RecordingLines::next() {
    for (;;) {
        if (scan_ < end_) {
            const void* newline = std::memchr(buffer_.data() + scan_, '\n', end_ - scan_);
            if (newline != nullptr) {
                const auto stop = static_cast<std::size_t>(static_cast<const char*>(newline) - buffer_.data());
                Line line;
                line.number = ++number_;
                line.start = base_ + begin_;
                line.whole = !passing_;
                if (line.whole) line.text = std::string_view(buffer_.data() + begin_, stop - begin_);
                return handOut(line, stop + 1);
            }
            scan_ = end_;
        }
        if (atEnd_) {
            if (begin_ == end_ && !passing_) return std::nullopt;
            // The file's last bytes, with no newline after them.
            Line line;
            line.number = ++number_;
            line.start = base_ + begin_;
            line.whole = !passing_;
            line.ended = false;
            if (line.whole) line.text = std::string_view(buffer_.data() + begin_, end_ - begin_);
            return handOut(line, end_);
        }
        if (!refill()) {
            // Held, and longer than any such line can be: handed out unread,
            // and nothing after it.
            Line line;
            line.number = ++number_;
            line.start = base_ + begin_;
            line.whole = false;
            line.tooLong = true;
            line.text = std::string_view(buffer_.data() + begin_, std::min<std::size_t>(end_ - begin_, kShownStart));
            atEnd_ = true;
            return handOut(line, end_);
        }
    }
}

RecordingLines::Line RecordingLines::handOut(const Line& line, std::size_t next) {
    passing_ = false;
    holding_ = false;
    lastStart_ = line.start;
    lastSize_ = line.text.size();
    begin_ = scan_ = next;
    return line;
}

bool RecordingLines::refill() {
    // What is handed out goes into the digest and out of the buffer, but for
    // a line held back; the line in hand moves to the front.
    std::size_t keep = holding_ ? static_cast<std::size_t>(heldStart_ - base_) : begin_;
    if (keep == 0 && end_ == buffer_.size() && holding_) {
        // No room beside the line held back and the one in hand, which
        // follows it: the line held back is not the last.
        holding_ = false;
        keep = begin_;
    }
    digestTo(keep);
    if (keep > 0) {
        std::memmove(buffer_.data(), buffer_.data() + keep, end_ - keep);
        base_ += keep;
        begin_ -= keep;
        scan_ -= keep;
        end_ -= keep;
    }
    if (end_ == buffer_.size()) {
        // The line in hand fills the buffer.
        if (!passing_ && holds_(std::string_view(buffer_.data() + begin_, end_ - begin_), number_ + 1)) {
            if (end_ - begin_ > mostHeld_) return false;
            buffer_.resize(std::min(2 * buffer_.size(), begin_ + mostHeld_ + 1));
        } else {
            // Passed over: its bytes go into the digest (it is no end line) and away.
            passing_ = true;
            holding_ = false;
            digestTo(end_);
            base_ += end_;
            begin_ = scan_ = end_ = 0;
        }
    }
    const std::size_t got = file_.read(std::span<char>(buffer_.data() + end_, buffer_.size() - end_));
    end_ += got;
    atEnd_ = got == 0;
    return true;
}

void RecordingLines::digestTo(std::size_t at) {
    const std::uint64_t digested = print_.size();
    const std::uint64_t upTo = base_ + at;
    if (upTo <= digested) return;
    print_.take(std::string_view(buffer_.data() + (digested - base_), upTo - digested), digest_);
}

void RecordingLines::holdBack() {
    holding_ = true;
    heldStart_ = lastStart_;
    heldSize_ = lastSize_;
}

std::string_view RecordingLines::heldBack() const {
    return holding_ ? std::string_view(buffer_.data() + (heldStart_ - base_), heldSize_) : std::string_view();
}

std::string RecordingLines::digestBeforeHeldBack() {
    if (holding_) digestTo(static_cast<std::size_t>(heldStart_ - base_));
    return digest_.hex();
}

void RecordingLines::finishPrint() {
    digestTo(end_);
    print_.finish(digest_);
}

}  // namespace sim
