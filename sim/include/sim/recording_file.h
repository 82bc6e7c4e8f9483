#pragma once

// A recording opened to be read, only as a regular file. What stands at its
// path is looked at before it is opened: a FIFO's open waits for a writer,
// and a folder, a pipe or a device (which may never end) is no recording, so
// each is refused by name. A regular file is read once, from its start, and
// is held to the size it had when it was opened: one that grows while it is
// read (something still writing it) is refused rather than read for ever.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace sim {

// What is wrong with a recording's file, as a message says it ("it is a folder").
class RecordingUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RecordingFile {
public:
    // Throws RecordingUnreadable.
    explicit RecordingFile(const std::string& path);
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // The next bytes, as many as `into` holds unless the file ends first; 0
    // at its end. Throws RecordingUnreadable on a failed read, or when the
    // file goes on past the size it had when it was opened.
    std::size_t read(std::span<char> into);
    // The bytes at `offset`, as many as `into` holds unless the file ends
    // first (or a read fails): to show a line of it again.
    std::size_t readAt(std::uint64_t offset, std::span<char> into) const;
    // When it was opened.
    std::uint64_t size() const { return size_; }

private:
    std::uint64_t size_ = 0;
    std::uint64_t offset_ = 0;  // read() has read up to here
#if defined(_WIN32)
    void* file_ = nullptr;  // a std::FILE
#else
    int fd_ = -1;
#endif
};

}  // namespace sim
