#pragma once

// A file that replaces its target only once it is complete. Everything goes
// to a temporary file beside the target; commit() flushes it to the disk and
// renames it into place. A file that is abandoned (not committed, or any
// write failed) is removed and the target keeps what it had, so a run that
// fails or is refused never leaves a half-written or emptied file behind.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace host {

class OutputFile {
public:
    // Opens the temporary file; throws std::runtime_error (saying why) when
    // the target exists but is not a regular file (a folder, a FIFO, a
    // device: renaming over it would be wrong and writing to it may block),
    // or when no file can be made in its folder.
    explicit OutputFile(std::string target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends; false (and the file is failed) when the write did not go
    // through. After a failure every further write is refused.
    bool write(std::string_view bytes);
    bool failed() const { return failed_; }
    // Why the first failure happened ("No space left on device", ...).
    const std::string& error() const { return error_; }
    std::size_t written() const { return written_; }

    // Flushes, syncs and renames into place; false (the target untouched)
    // when anything failed, now or before.
    bool commit();
    // Drops the temporary file; the target keeps what it had.
    void abandon();

    const std::string& target() const { return target_; }

private:
    void fail(int errorNumber);

    std::string target_;       // as given, for messages
    std::string destination_;  // what is replaced: the target, or the file its link names
    std::string temporary_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::string error_;
    std::size_t written_ = 0;
};

// Refuses a target that exists and is not a regular file (see OutputFile);
// the message says which and why. Empty when the target is usable.
std::string unusableOutputTarget(const std::string& target);

// Writes a whole file through OutputFile; the error message, or empty.
std::string writeWholeFile(const std::string& target, std::string_view bytes);

}  // namespace host
