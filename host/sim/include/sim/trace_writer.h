#pragma once

// Writes a run's trace as JSON Lines while the run goes on. The session line
// comes first, but it records the console variables in force when the drill
// starts, so whatever happens before that (the load, the --exec commands) is
// held back until the session is known and then written after it.

#include <fstream>
#include <string>
#include <vector>

#include "host/journal.h"
#include "host/trace_format.h"

namespace sim {

class TraceWriter {
public:
    // Opens (truncates) the file; throws std::runtime_error when it cannot.
    explicit TraceWriter(const std::string& path);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void journal(const host::JournalEntry& entry);
    void sim(double t, const std::string& kind, const host::TraceFields& fields);
    void session(const host::TraceSession& session);
    bool hasSession() const { return sessionWritten_; }

    // Flushes what has been written; false when any write failed.
    bool flush();
    const std::string& path() const { return path_; }

private:
    void line(std::string text);

    std::string path_;
    std::ofstream out_;
    bool sessionWritten_ = false;
    std::vector<std::string> held_;
};

}  // namespace sim
