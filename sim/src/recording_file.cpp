// A recording's file refused by what it is before it is opened, then read in blocks, no further than its size.
#include "sim/recording_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#  include <filesystem>
#else
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace sim {

namespace {

// Both builds refuse a file through here, so a caller has one exception type to catch, with the
// reason as its text. Thrown from a constructor it leaves no object and no destructor runs, so
// whatever was opened by then must be closed first.
[[noreturn]] void unreadable(const std::string& why) { throw RecordingUnreadable(why); }

std::string failure(int error) {
    return error == ENOENT ? "there is no such file" : "it cannot be read: " + std::string(std::strerror(error));
}

// A pipe's bytes go once, and the recording is read again where a run parts
// from it (and by the other build under --compare): it has to be a file.
constexpr const char* kPipe =
    "it is a pipe, not a file: a recording is checked whole before it is played, and read again to show where a run "
    "parts from it; save it to a file first (e.g. zcat played.jsonl.gz > played.jsonl) and give that file";

}  // namespace

#if defined(_WIN32)

RecordingFile::RecordingFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Given an error code, this reports failure in `error` instead of throwing, so the refusals
    // below choose the wording.
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) unreadable(failure(ENOENT));
    if (status.type() == fs::file_type::directory) unreadable("it is a folder, not a trace file");
    if (status.type() == fs::file_type::fifo) unreadable(kPipe);
    // Tested last, so the more exact reasons above win; a status that failed for another cause
    // also ends here.
    if (error || status.type() != fs::file_type::regular) unreadable("it is not a regular file");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) unreadable(failure(errno));
    file_ = file;
    size_ = static_cast<std::uint64_t>(fs::file_size(path, error));
    if (error) size_ = 0;
}

RecordingFile::~RecordingFile() { std::fclose(static_cast<std::FILE*>(file_)); }

std::size_t RecordingFile::read(std::span<char> into) {
    auto* file = static_cast<std::FILE*>(file_);
    const std::size_t got = std::fread(into.data(), 1, into.size(), file);
    // A short count alone may just be the end of the file; only the stream's error flag tells a
    // failure from it.
    if (got < into.size() && std::ferror(file)) unreadable("it cannot be read: a read failed");
    offset_ += got;
    if (offset_ > size_) unreadable("it grew while it was read: something is still writing it");
    return got;
}

std::size_t RecordingFile::readAt(std::uint64_t offset, std::span<char> into) const {
    auto* file = static_cast<std::FILE*>(file_);
    // Both kinds of read share the stream's one position, so it is put back afterwards and the
    // next `read` goes on where it left off.
    const long long was = _ftelli64(file);
    if (_fseeki64(file, static_cast<long long>(offset), SEEK_SET) != 0) return 0;
    const std::size_t got = std::fread(into.data(), 1, into.size(), file);
    _fseeki64(file, was, SEEK_SET);
    return got;
}

#else

RecordingFile::RecordingFile(const std::string& path) {
    struct stat info {};
    // Looked at by path first, since merely opening a FIFO or a device can wait or have effects.
    if (::stat(path.c_str(), &info) != 0) unreadable(failure(errno));
    const auto refuseUnlessRegular = [](mode_t mode) {
        if (S_ISDIR(mode)) unreadable("it is a folder, not a trace file");
        if (S_ISFIFO(mode)) unreadable(kPipe);
        if (S_ISCHR(mode) || S_ISBLK(mode)) unreadable("it is a device, not a trace file");
        if (S_ISSOCK(mode)) unreadable("it is a socket, not a trace file");
        if (!S_ISREG(mode)) unreadable("it is not a regular file");
    };
    refuseUnlessRegular(info.st_mode);
    // Not blocking, in case a FIFO took the file's place since the look.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) unreadable(failure(errno));
    // A mode of 0 matches no file type, so a failed look falls through to the last refusal.
    if (::fstat(fd_, &info) != 0) info.st_mode = 0;
    try {
        refuseUnlessRegular(info.st_mode);
    } catch (...) {
        ::close(fd_);
        throw;
    }
    // Taken from the open descriptor, so it is the size of the very file that will be read.
    size_ = static_cast<std::uint64_t>(info.st_size);
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

RecordingFile::~RecordingFile() { ::close(fd_); }

std::size_t RecordingFile::read(std::span<char> into) {
    std::size_t got = 0;
    // One call may give fewer bytes than asked, so it repeats until `into` is full or the file
    // ends; a return of 0 for a non-empty span therefore means the end.
    while (got < into.size()) {
        const ssize_t n = ::read(fd_, into.data() + got, into.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) unreadable("it cannot be read: " + std::string(std::strerror(errno)));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    offset_ += got;
    // With a size of 1000, reads of 600 and then 500 bring the offset to 1100, and the second
    // throws.
    if (offset_ > size_) unreadable("it grew while it was read: something is still writing it");
    return got;
}

std::size_t RecordingFile::readAt(std::uint64_t offset, std::span<char> into) const {
    std::size_t got = 0;
    while (got < into.size()) {
        // `pread` leaves the descriptor's own position alone, so this can come between two calls
        // of `read`.
        const ssize_t n = ::pread(fd_, into.data() + got, into.size() - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        // An error ends the loop as the file's end does: the caller gets a short count, not an
        // exception.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

#endif

}  // namespace sim
