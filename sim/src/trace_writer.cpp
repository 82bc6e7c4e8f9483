#include "sim/trace_writer.h"

namespace sim {

TraceWriter::TraceWriter(const std::string& path, std::uint64_t limitBytes, std::atomic<bool>* stop)
    : out_(path), limit_(limitBytes), stop_(stop) {}

void TraceWriter::put(std::string text) {
    if (limitReached_ || out_.failed()) return;
    text += '\n';
    if (out_.written() + text.size() > limit_) {
        limitReached_ = true;
    } else if (out_.write(text)) {
        return;
    }
    if (stop_) stop_->store(true);
}

void TraceWriter::line(std::string text) {
    if (!sessionWritten_) {
        // Held lines count against the limit too, or a plugin that logs
        // before its drill starts could fill the memory.
        if (heldCut_) return;
        if (heldBytes_ + text.size() + 1 > limit_) {
            heldCut_ = true;
            if (stop_) stop_->store(true);
            return;
        }
        heldBytes_ += text.size() + 1;
        held_.push_back(std::move(text));
        return;
    }
    put(std::move(text));
}

void TraceWriter::putHeld() {
    for (auto& text : held_) put(std::move(text));
    held_.clear();
    if (heldCut_) limitReached_ = true;
}

void TraceWriter::journal(const host::JournalEntry& entry) { line(traceLine(entry)); }

void TraceWriter::sim(double t, const std::string& kind, const TraceFields& fields) {
    line(simLine(t, kind, fields));
}

void TraceWriter::session(const TraceSession& session) {
    if (sessionWritten_) return;
    put(sessionLine(session));
    putHeld();
    sessionWritten_ = true;
}

bool TraceWriter::commit() {
    // The run ended before its drill started: the lines still go out.
    if (!sessionWritten_) putHeld();
    return out_.commit();
}

}  // namespace sim
