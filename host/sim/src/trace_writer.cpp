/*
 * Journal and sim lines go through line(), which queues them in held_ until session() has written
 * the session line, and from then on sends them straight to the stream. session() empties the
 * queue in arrival order, and a second call does nothing. The destructor writes a queue that no
 * session ever released.
 */
#include "sim/trace_writer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace sim {

TraceWriter::TraceWriter(const std::string& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write the trace file '" + path + "': " + std::strerror(errno));
}

TraceWriter::~TraceWriter() {
    if (!sessionWritten_) {
        // The run ended before its drill started: the lines still go out.
        for (auto& text : held_) out_ << text << '\n';
    }
    out_.flush();
}

void TraceWriter::line(std::string text) {
    if (!sessionWritten_) {
        held_.push_back(std::move(text));
        return;
    }
    out_ << text << '\n';
}

void TraceWriter::journal(const host::JournalEntry& entry) { line(host::traceLine(entry)); }

void TraceWriter::sim(double t, const std::string& kind, const host::TraceFields& fields) {
    line(host::simLine(t, kind, fields));
}

void TraceWriter::session(const host::TraceSession& session) {
    if (sessionWritten_) return;
    out_ << host::sessionLine(session) << '\n';
    for (auto& text : held_) out_ << text << '\n';
    held_.clear();
    sessionWritten_ = true;
}

bool TraceWriter::flush() {
    // A failed write leaves its mark in the stream's state, so failures of earlier lines show here
    // too.
    out_.flush();
    return static_cast<bool>(out_);
}

}  // namespace sim
