// Trace lines written to the file as the run goes: lines before the session held back, the size limit stopping the run.
#include "sim/trace_writer.h"

#include <array>
#include <utility>

#include "sim/trace_check.h"

namespace sim {

TraceWriter::TraceWriter(const std::string& path, std::uint64_t limitBytes, std::atomic<bool>* stop)
    : limit_(limitBytes), stop_(stop) {
    if (!path.empty()) out_.emplace(path);
    buffer_.reserve(kFlushBytes + 4096);
}

template <typename Format>
void TraceWriter::put(Format&& format) {
    if (limitReached_ || ended_ || failed()) return;
    const std::size_t start = buffer_.size();
    format(buffer_);
    buffer_.push_back('\n');
    const std::size_t length = buffer_.size() - start;
    if (taken_ + length > limit_) {
        buffer_.resize(start);
        limitReached_ = true;
        if (stop_) stop_->store(true);
        return;
    }
    taken_ += length;
    if (buffer_.size() >= kFlushBytes) flush();
}

void TraceWriter::flush() {
    if (buffer_.size() == 0) return;
    const std::string_view bytes(buffer_.data(), buffer_.size());
    // A check takes the bytes through the digest, which is its print too.
    if (check_) {
        check_->take(bytes, digest_);
    } else {
        digest_.take(bytes);
    }
    if (out_ && !out_->write(bytes) && stop_) stop_->store(true);
    buffer_.clear();
}

template <typename Format>
void TraceWriter::line(Format&& format) {
    if (!sessionWritten_) {
        // Only the lines before the drill starts: the load and the commands.
        // Held lines count against the limit too, or a plugin that logs
        // before its drill starts could fill the memory.
        if (heldCut_) return;
        TraceBuffer held;
        format(held);
        if (heldBytes_ + held.size() + 1 > limit_) {
            heldCut_ = true;
            if (stop_) stop_->store(true);
            return;
        }
        heldBytes_ += held.size() + 1;
        held_.push_back(fmt::to_string(held));
        return;
    }
    put(std::forward<Format>(format));
}

void TraceWriter::putHeld() {
    for (const auto& text : held_) put([&](TraceBuffer& out) { out.append(text.data(), text.data() + text.size()); });
    held_.clear();
    if (heldCut_) limitReached_ = true;
}

void TraceWriter::journal(const host::JournalRecord& record) {
    line([&](TraceBuffer& out) { appendTraceLine(out, record, &clock_); });
}

void TraceWriter::simFields(double t, trace::SimKindView kind, std::span<const host::ValueView> values) {
    line([&](TraceBuffer& out) { appendSimFields(out, t, kind, values); });
}

void TraceWriter::session(const TraceSession& session) {
    if (sessionWritten_) return;
    put([&](TraceBuffer& out) { appendSessionLine(out, session); });
    putHeld();
    sessionWritten_ = true;
}

void TraceWriter::stopChecking() {
    flush();
    check_ = nullptr;
}

bool TraceWriter::rewindTo(std::optional<std::uint64_t> position) {
    if (!rewindable()) return false;
    flush();
    const std::uint64_t keep = position.value_or(0);
    // With no file the lines went only to the digest, which nobody reads.
    if (keep > taken_ || (out_ && !out_->cutTo(static_cast<std::size_t>(keep)))) return false;
    taken_ = keep;
    limitReached_ = false;
    if (!position) {
        sessionWritten_ = false;
        held_.clear();
        heldBytes_ = 0;
        heldCut_ = false;
    }
    digestStale_ = true;
    return true;
}

void TraceWriter::end(double t, std::int64_t frames, std::string_view ended) {
    if (ended_) return;
    if (!sessionWritten_) putHeld();
    flush();
    if (digestStale_ && out_) {
        digest_.reset();
        out_->readBack([this](std::string_view bytes) { digest_.take(bytes); });
        digestStale_ = false;
    }
    const std::string digest = digest_.hex();
    const std::array<host::ValueView, 3> values{frames, ended, std::string_view(digest)};
    put([&](TraceBuffer& out) { appendSimFields(out, t, trace::kEnd, values); });
    ended_ = true;
}

void TraceWriter::settle() {
    // The run ended before its drill started: the lines still go out.
    if (!sessionWritten_) putHeld();
    flush();
    if (check_) check_->finish(digest_);
}

bool TraceWriter::commit() {
    settle();
    return !out_ || out_->commit();
}

}  // namespace sim
