// A trace being written held to a recorded one, chunk by chunk, and where the two part.
#include "sim/trace_check.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace sim {

namespace {

// A line shown in a message: long lines (a page's worth of HUD text) cut.
constexpr std::size_t kMostShown = 400;

std::string shown(std::string line) {
    if (line.size() > kMostShown) line = line.substr(0, kMostShown) + "...";
    return line;
}

std::uint64_t newlinesIn(std::string_view bytes) {
    return static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

}  // namespace

TraceCheck::TraceCheck(const std::string& recordedPath, std::atomic<bool>* stop)
    : path_(recordedPath), recorded_(recordedPath, std::ios::binary), stop_(stop) {
    if (!recorded_) throw std::runtime_error("cannot read '" + recordedPath + "'");
}

void TraceCheck::take(std::string_view bytes) {
    if (parting_) return;
    std::vector<char> expected(bytes.size());
    recorded_.read(expected.data(), static_cast<std::streamsize>(expected.size()));
    const auto got = static_cast<std::size_t>(recorded_.gcount());
    const auto same = static_cast<std::size_t>(
        std::mismatch(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(got), expected.begin()).first - bytes.begin());

    const std::string_view agreed = bytes.substr(0, same);
    const std::size_t lastNewline = agreed.rfind('\n');
    newlines_ += newlinesIn(agreed);
    if (lastNewline == std::string_view::npos) {
        lineSoFar_.append(agreed);
    } else {
        lineStart_ = offset_ + lastNewline + 1;
        lineSoFar_.assign(agreed.substr(lastNewline + 1));
    }
    offset_ += same;
    if (same == bytes.size()) return;

    const std::string_view rest = bytes.substr(same);
    part(lineStart_, lineSoFar_ + std::string(rest.substr(0, rest.find('\n'))));
}

void TraceCheck::finish() {
    if (parting_) return;
    char extra;
    if (recorded_.read(&extra, 1).gcount() == 1) part(lineStart_, {});
}

void TraceCheck::part(std::uint64_t lineStart, std::string written) {
    Parting parting;
    parting.line = newlines_ + 1;
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(lineStart));
    std::getline(in, parting.recorded);
    parting.recorded = shown(std::move(parting.recorded));
    parting.written = shown(std::move(written));
    parting_ = std::move(parting);
    if (stop_) stop_->store(true);
}

}  // namespace sim
