#pragma once

// A file that replaces its target only once it is complete. commit() flushes
// it to the disk and puts it in place in one rename. A file that is
// abandoned (not committed, or any write failed) leaves the target as it
// was, so a run that fails or is refused never leaves a half-written or
// emptied file behind.
//
// Until the commit the bytes live in an unnamed temporary file in the
// target's folder (O_TMPFILE), which vanishes with the process however it
// ends, even by SIGKILL; at the commit it is linked under a short temporary
// name and renamed over the target. Where the file system has no unnamed
// files (or on Windows) a named one is used from the start. Either way the
// temporary name is `.vandrel-PID-N.tmp`, short whatever the target's name
// is (so every name the file system takes for the target works), and a name
// whose process is gone is a leftover of a run that was killed: it is
// removed when an output is next made in that folder.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace host {

class OutputFile {
public:
    enum class Temporary {
        Unnamed,  // where the file system allows, named otherwise
        Named,    // always named (as on file systems without unnamed files)
    };

    // Opens the temporary file; throws std::runtime_error (saying why) when
    // the target cannot be written: it is not a regular file (a folder, a
    // FIFO, a device: renaming over it would be wrong and writing to it may
    // block), a symbolic link that loops, or no file can be made in its
    // folder.
    explicit OutputFile(std::string target, Temporary temporary = Temporary::Unnamed);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends, unbuffered: a writer of many small pieces gathers them first.
    // False (and the file is failed) when the write did not go through.
    // After a failure every further write is refused.
    bool write(std::string_view bytes);
    bool failed() const { return failed_; }
    // Why the first failure happened ("No space left on device", ...).
    const std::string& error() const { return error_; }
    std::size_t written() const { return written_; }
    // Drops every byte from `size` on, so the next write goes there (a run
    // taken back to an earlier moment rewrites what came after it). False,
    // and nothing changes, past the end or where the system cannot (Windows).
    bool cutTo(std::size_t size);
    // Hands every byte written so far to `take`, in pieces, in order. False
    // when they cannot be read back (Windows, or a read failed).
    bool readBack(const std::function<void(std::string_view)>& take);

    // Flushes, syncs and renames into place; false (the target untouched)
    // when anything failed, now or before.
    bool commit();
    // Drops the temporary file; the target keeps what it had.
    void abandon();

    const std::string& target() const { return target_; }
    // Whether the bytes are in an unnamed file until the commit.
    bool unnamed() const { return unnamed_; }

private:
    void fail(int errorNumber);
    bool linkUnnamed();

    std::string target_;       // as given, for messages
    std::string destination_;  // what is replaced: the target, or the file its links lead to
    std::string temporary_;    // the temporary name, once there is one
    std::FILE* file_ = nullptr;
    bool unnamed_ = false;
    bool failed_ = false;
    std::string error_;
    std::size_t written_ = 0;
};

// Where writing `target` puts the file: the target itself, or, through
// symbolic links (also one whose file is not made yet), the file they lead
// to. Empty, with `error` set, for a link that loops or cannot be read.
std::string outputDestination(const std::string& target, std::string& error);

// Refuses a target that cannot be written (see OutputFile); the message
// says which and why. Empty when the target is usable.
std::string unusableOutputTarget(const std::string& target);

// Writes a whole file through OutputFile; the error message, or empty.
std::string writeWholeFile(const std::string& target, std::string_view bytes);

}  // namespace host
