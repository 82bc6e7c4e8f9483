// A trace being written held to a recording's print, block by block, and where the two part.
#include "sim/trace_check.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "sim/trace_digest.h"

namespace sim {

namespace {

constexpr std::size_t kBlock = RecordingPrint::kBlockBytes;

// A line shown in a message: long lines (a page's worth of HUD text) cut.
constexpr std::size_t kMostShown = 400;

std::string shown(std::string_view line) {
    if (line.size() > kMostShown) return std::string(line.substr(0, kMostShown)) + "...";
    return std::string(line);
}

// The recording's line from `start`, as much of it as is shown.
std::string recordedLine(const RecordingFile& file, std::uint64_t start) {
    std::string text(kMostShown + 1, '\0');
    text.resize(file.readAt(start, std::span<char>(text.data(), text.size())));
    return shown(std::string_view(text).substr(0, text.find('\n')));
}

}  // namespace

TraceCheck::TraceCheck(std::shared_ptr<const RecordingPrint> recorded, std::atomic<bool>* stop)
    : recorded_(std::move(recorded)), stop_(stop) {}

void TraceCheck::take(std::string_view bytes, TraceDigest& digest) {
    if (parting_) {
        digest.take(bytes);
        return;
    }
    std::size_t from = 0;  // where in `bytes` the block being written starts
    RecordingPrint::takeInBlocks(digest, taken_, bytes, [&](std::size_t at) {
        if (!parting_) {
            const std::string_view piece = bytes.substr(from, at - from);
            if (earlier_.empty()) {
                check(index_, piece, digest.value());
            } else {
                earlier_.append(piece);
                check(index_, earlier_, digest.value());
            }
        }
        earlier_.clear();
        from = at;
        ++index_;
    });
    if (!parting_) earlier_.append(bytes.substr(from));
}

void TraceCheck::finish(const TraceDigest& digest) {
    if (parting_) return;
    // The last bytes written, or none where the recording has more.
    if (!earlier_.empty() || index_ < recorded_->blocks()) check(index_, earlier_, digest.value());
}

void TraceCheck::check(std::size_t index, std::string_view written, std::uint64_t digest) {
    if (!recorded_->matches(index, taken_, digest)) part(index, written);
}

void TraceCheck::part(std::size_t index, std::string_view written) {
    // The recording read again up to the block, each block held to its print
    // on the way: the lines before it, and where the last of them starts.
    const RecordingFile& file = recorded_->file();
    std::vector<char> block(kBlock);
    std::uint64_t newlines = 0;
    std::uint64_t lineStart = 0;
    std::string_view recorded;
    Parting parting;
    TraceDigest again;
    std::uint64_t readAgain = 0;
    for (std::size_t i = 0; i <= index && !parting.recordingChanged; ++i) {
        const std::uint64_t at = static_cast<std::uint64_t>(i) * kBlock;
        recorded = std::string_view(block.data(), file.readAt(at, std::span<char>(block.data(), block.size())));
        // Past the recording's end there is nothing to hold it to.
        RecordingPrint::takeInBlocks(again, readAgain, recorded, [](std::size_t) {});
        parting.recordingChanged = i < recorded_->blocks() && !recorded_->matches(i, readAgain, again.value());
        if (i == index) break;
        newlines += static_cast<std::uint64_t>(std::count(recorded.begin(), recorded.end(), '\n'));
        if (const std::size_t last = recorded.rfind('\n'); last != std::string_view::npos) lineStart = at + last + 1;
    }
    if (!parting.recordingChanged) {
        const std::size_t limit = std::min(written.size(), recorded.size());
        const auto same = static_cast<std::size_t>(
            std::mismatch(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(limit), recorded.begin()).first -
            written.begin());
        const std::string_view agreed = written.substr(0, same);
        newlines += static_cast<std::uint64_t>(std::count(agreed.begin(), agreed.end(), '\n'));
        const std::uint64_t at = static_cast<std::uint64_t>(index) * kBlock;
        if (const std::size_t last = agreed.rfind('\n'); last != std::string_view::npos) lineStart = at + last + 1;
        parting.line = newlines + 1;
        parting.recorded = recordedLine(file, lineStart);
        if (same < written.size()) {
            // The written line: the bytes both have from its start, then its own.
            const std::uint64_t partedAt = at + same;
            std::string line(std::min<std::uint64_t>(partedAt - lineStart, kMostShown + 1), '\0');
            line.resize(file.readAt(lineStart, std::span<char>(line.data(), line.size())));
            const std::string_view rest = written.substr(same);
            line.append(rest.substr(0, std::min(rest.find('\n'), kMostShown + 1)));
            parting.written = shown(line);
        }
    }
    parting_ = std::move(parting);
    if (stop_) stop_->store(true);
}

}  // namespace sim
