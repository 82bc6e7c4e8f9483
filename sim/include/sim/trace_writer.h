#pragma once

// Writes a run's trace as JSON Lines while the run goes on. The session line
// comes first, but it records the console variables in force when the drill
// starts, so whatever happens before that (the load, the --exec commands) is
// held back until the session is known and then written after it.
//
// Each line is formatted straight into one buffer, which goes to the file
// whenever it holds kFlushBytes, and at the commit.
//
// The lines go to a temporary file beside the target, which commit() puts in
// place; a trace that is never committed leaves the target as it was. The
// trace has a size limit: the line that would pass it is not written, so the
// file always ends on a whole line, and from then on nothing more is.
//
// The last line, end(), carries a digest of every byte before it, so that a
// reader knows a trace whole and unedited before it plays it again; a writer
// may also hold what it writes to a recorded trace (trace_check.h) as it goes.
// A writer with no path writes no file, for a run played again only to be
// checked.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/journal.h"
#include "host/output_file.h"
#include "sim/output_limits.h"
#include "sim/trace_digest.h"
#include "sim/trace_format.h"
#include "sim/trace_vocabulary.h"

namespace sim {

class TraceCheck;

class TraceWriter {
public:
    // Opens the temporary file; throws std::runtime_error when it cannot.
    // `stop` (may be null) is set when the trace can take no more lines
    // (its limit reached, or a write failed), so the run can end there.
    explicit TraceWriter(const std::string& path, std::uint64_t limitBytes = kDefaultTraceLimitBytes,
                         std::atomic<bool>* stop = nullptr);
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void journal(const host::JournalRecord& record);
    // A line of the simulator's own: the kind's fields, in its order, checked
    // when compiled (sim/trace_vocabulary.h).
    template <const auto& Kind, typename... Values>
    void sim(double t, const Values&... values) {
        static_assert(trace::takes<Kind, Values...>(), "a sim line takes its kind's fields, in order");
        const host::ValueView views[sizeof...(Values)] = {host::ValueView(values)...};
        simFields(t, Kind, views);
    }
    void session(const TraceSession& session);
    bool hasSession() const { return sessionWritten_; }
    // The last line (trace_vocabulary.h, kEnd); nothing is written after it.
    void end(double t, std::int64_t frames, std::string_view ended);
    bool hasEnd() const { return ended_; }
    // Every byte from now on also goes to `check` (may be null), which must
    // outlive the writer.
    void checkAgainst(TraceCheck* check) { check_ = check; }

    // Where the next line goes, once the session line is written (before
    // it, lines are held back and have no place yet): for rewindTo().
    std::optional<std::uint64_t> position() const {
        return sessionWritten_ ? std::optional<std::uint64_t>(taken_) : std::nullopt;
    }
    // Drops every line from `position` on (none: every line, the session
    // line and those held back too), for a run taken back to an earlier
    // moment: what it writes next follows what it had written up to there.
    // The end line's digest is then taken again from the file. False when
    // the lines cannot be dropped (while checked, or on Windows).
    bool rewindTo(std::optional<std::uint64_t> position);
    bool rewindable() const { return check_ == nullptr && !ended_; }
    // Ends the check (checkAgainst) where the trace stands now, without
    // holding the rest of the recording to it: a run that leaves its
    // recording on purpose (a person takes over).
    void stopChecking();

    // Writes out what is gathered and ends the check, if any; commit() does
    // it too.
    void settle();
    // Puts the trace in place; false when any write failed (the target then
    // keeps what it had). A trace cut at its limit is still committed.
    bool commit();
    bool failed() const { return out_ && out_->failed(); }
    const std::string& error() const { return out_ ? out_->error() : noError_; }
    bool limitReached() const { return limitReached_; }
    std::uint64_t limitBytes() const { return limit_; }
    const std::string& path() const { return out_ ? out_->target() : noError_; }

    // How much the buffer gathers before it goes to the file. Each write
    // costs the kernel a good deal besides the copy: at 64 KiB a traced
    // default drill spent a third more system time than at 256 KiB.
    static constexpr std::size_t kFlushBytes = 256 * 1024;

private:
    // Formats one line (through `format`, which appends it to a buffer) and
    // holds it back or takes it in.
    template <typename Format>
    void line(Format&& format);
    template <typename Format>
    void put(Format&& format);
    void putHeld();
    void simFields(double t, trace::SimKindView kind, std::span<const host::ValueView> values);
    void flush();

    std::optional<host::OutputFile> out_;  // none: no file, the lines only digested and checked
    std::string noError_;
    std::uint64_t limit_;
    std::atomic<bool>* stop_;
    bool sessionWritten_ = false;
    bool limitReached_ = false;
    std::uint64_t taken_ = 0;  // bytes written and in the buffer
    TraceBuffer buffer_;
    TraceClockText clock_;
    std::vector<std::string> held_;
    std::uint64_t heldBytes_ = 0;
    bool heldCut_ = false;  // a held line did not fit the limit: none after it is held
    bool ended_ = false;
    TraceDigest digest_;
    bool digestStale_ = false;  // lines were dropped: the digest is taken again from the file
    TraceCheck* check_ = nullptr;
};

}  // namespace sim
