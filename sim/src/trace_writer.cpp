// Trace lines written to the file as the run goes: lines before the session held back, the size limit stopping the run.
#include "sim/trace_writer.h"

#include <utility>

namespace sim {

TraceWriter::TraceWriter(const std::string& path, std::uint64_t limitBytes, std::atomic<bool>* stop)
    : out_(path), limit_(limitBytes), stop_(stop) {
    buffer_.reserve(kFlushBytes + 4096);
}

template <typename Format>
void TraceWriter::put(Format&& format) {
    if (limitReached_ || out_.failed()) return;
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
    if (!out_.write({buffer_.data(), buffer_.size()}) && stop_) stop_->store(true);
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

bool TraceWriter::commit() {
    // The run ended before its drill started: the lines still go out.
    if (!sessionWritten_) putHeld();
    flush();
    return out_.commit();
}

}  // namespace sim
