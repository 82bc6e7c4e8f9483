// Writing an output through a temporary file that replaces its target only once whole and on disk.
//
// Index of this file:
//   [SECTION] Temporary names
//   [SECTION] Leftovers of killed runs
//   [SECTION] Disk and unnamed files
//   [SECTION] Destination
//   [SECTION] Opening
//   [SECTION] Writing
//   [SECTION] Commit and abandon
//   [SECTION] Whole file
#include "host/output_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#if defined(_WIN32)
#  include <io.h>
#  include <process.h>
#else
#  include <fcntl.h>
#  include <signal.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace host {

namespace {

// ---------------------------------------------------------------- [SECTION] Temporary names
namespace fs = std::filesystem;

// Links past this many are taken for a loop, as the kernel does (ELOOP).
constexpr int kMostLinks = 40;
constexpr const char* kTemporaryPrefix = ".vandrel-";
constexpr const char* kTemporarySuffix = ".tmp";

int processId() {
#if defined(_WIN32)
    return _getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

std::string folderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Beside the destination, so the rename stays within one file system; short
// whatever the destination's name is.
std::string temporaryBeside(const std::string& destination) {
    static std::atomic<unsigned> counter{0};
    const std::string name = kTemporaryPrefix + std::to_string(processId()) + "-" + std::to_string(counter.fetch_add(1)) +
                             kTemporarySuffix;
    return (fs::path(destination).parent_path() / name).string();
}

// ---------------------------------------------------------------- [SECTION] Leftovers of killed runs
// The process a temporary name was made by, or 0 when it is no such name.
long makerOf(const std::string& name) {
    const std::size_t prefix = std::strlen(kTemporaryPrefix), suffix = std::strlen(kTemporarySuffix);
    if (name.size() <= prefix + suffix || name.compare(0, prefix, kTemporaryPrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0) {
        return 0;
    }
    const std::string middle = name.substr(prefix, name.size() - prefix - suffix);
    const std::size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9 || dash + 1 == middle.size()) return 0;
    for (std::size_t i = 0; i < middle.size(); ++i) {
        if (i != dash && (middle[i] < '0' || middle[i] > '9')) return 0;
    }
    return std::stol(middle.substr(0, dash));
}

// Removes the temporary files that killed runs left in `folder`: those whose
// process is gone. A process that still runs (this one, another run writing
// beside it) keeps its files.
void removeLeftovers([[maybe_unused]] const std::string& folder) {
#if !defined(_WIN32)
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const long maker = makerOf(it->path().filename().string());
        if (maker <= 0 || maker == processId()) continue;
        if (::kill(static_cast<pid_t>(maker), 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
    }
#endif
}

// ---------------------------------------------------------------- [SECTION] Disk and unnamed files
bool syncToDisk(std::FILE* file) {
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#else
    return ::fsync(::fileno(file)) == 0;
#endif
}

// The rename itself is durable only once the folder is synced; a failure
// there loses nothing that a crash would not, so it is not an error.
void syncFolder([[maybe_unused]] const std::string& target) {
#if !defined(_WIN32)
    const int fd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#endif
}

#if !defined(_WIN32)
// An unnamed file in `folder`, or -1 with errno set. EOPNOTSUPP (and the
// EISDIR or EINVAL of older kernels) say the file system has none.
int openUnnamed(const std::string& folder) {
#  if defined(O_TMPFILE)
    // Linked into place later through /proc; without it there is no way to.
    if (::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
#  else
    (void)folder;
    errno = EOPNOTSUPP;
    return -1;
#  endif
}

bool noUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }
#endif

}  // namespace

// ---------------------------------------------------------------- [SECTION] Destination
std::string outputDestination(const std::string& target, std::string& error) {
    error.clear();
    fs::path path(target);
    for (int links = 0;; ++links) {
        std::error_code code;
        const fs::file_status status = fs::symlink_status(path, code);
        if (code && code != std::errc::no_such_file_or_directory) {
            error = "cannot use '" + target + "': " + code.message();
            return {};
        }
        if (!fs::is_symlink(status)) return path.string();
        if (links == kMostLinks) {
            error = "cannot use '" + target + "': its symbolic links loop (or pass " + std::to_string(kMostLinks) +
                    "); give the path of a file to write";
            return {};
        }
        const fs::path next = fs::read_symlink(path, code);
        if (code) {
            error = "cannot use '" + target + "': cannot read its symbolic link: " + code.message();
            return {};
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

namespace {

// Why the file at `destination` (links already followed) cannot be replaced,
// or empty.
std::string unusableDestination(const std::string& target, const std::string& destination) {
    std::error_code code;
    const fs::file_status status = fs::status(destination, code);
    if (code && code != std::errc::no_such_file_or_directory) {
        return "cannot use '" + target + "': " + code.message();
    }
    if (!fs::exists(status) || fs::is_regular_file(status)) return {};
    const char* what = fs::is_directory(status) ? "a folder"
                       : fs::is_fifo(status)    ? "a FIFO"
                       : fs::is_character_file(status) || fs::is_block_file(status) ? "a device"
                       : fs::is_socket(status)  ? "a socket"
                                                : "not a regular file";
    return "'" + target + "' is " + what + ", not a regular file; give the path of a file to write";
}

}  // namespace

std::string unusableOutputTarget(const std::string& target) {
    std::string error;
    const std::string destination = outputDestination(target, error);
    return error.empty() ? unusableDestination(target, destination) : error;
}

// ---------------------------------------------------------------- [SECTION] Opening
OutputFile::OutputFile(std::string target, [[maybe_unused]] Temporary temporary) : target_(std::move(target)) {
    std::string error;
    destination_ = outputDestination(target_, error);
    if (error.empty()) error = unusableDestination(target_, destination_);
    if (!error.empty()) throw std::runtime_error(error);
    const std::string folder = folderOf(destination_);
    removeLeftovers(folder);

    int openError = 0;
#if defined(_WIN32)
    for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
        temporary_ = temporaryBeside(destination_);
        errno = 0;
        // "x": never open a file someone else has put there.
        file_ = std::fopen(temporary_.c_str(), "wbx");
        openError = errno;
        if (file_ == nullptr && openError != EEXIST) break;
    }
#else
    int fd = -1;
    if (temporary == Temporary::Unnamed) {
        fd = openUnnamed(folder);
        openError = errno;
        unnamed_ = fd >= 0;
    }
    if (fd < 0 && (temporary == Temporary::Named || noUnnamedFiles(openError))) {
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporary_ = temporaryBeside(destination_);
            // O_EXCL: never open a file someone else has put there.
            fd = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            openError = errno;
            if (fd < 0 && openError != EEXIST) break;
        }
    }
    if (fd >= 0) {
        // A replaced file keeps who may read it.
        struct stat existing {};
        if (::stat(destination_.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);
        file_ = ::fdopen(fd, "w+b");
        if (file_ == nullptr) {
            openError = errno;
            ::close(fd);
        }
    }
#endif
    if (file_ == nullptr) {
        if (!temporary_.empty() && !unnamed_) {
            std::error_code ignored;
            fs::remove(temporary_, ignored);
        }
        throw std::runtime_error("cannot write '" + target_ + "': cannot make a file in its folder: " +
                                 std::strerror(openError != 0 ? openError : EIO));
    }
    // Its writers hand it whole buffers (the trace its own, the other outputs
    // their whole text): a stdio buffer would only copy them once more.
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

// ---------------------------------------------------------------- [SECTION] Writing
OutputFile::~OutputFile() { abandon(); }

void OutputFile::fail(int errorNumber) {
    if (!failed_) error_ = std::strerror(errorNumber != 0 ? errorNumber : EIO);
    failed_ = true;
}

bool OutputFile::write(std::string_view bytes) {
    if (failed_ || file_ == nullptr) return false;
    if (bytes.empty()) return true;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        fail(errno);
        return false;
    }
    written_ += bytes.size();
    return true;
}

bool OutputFile::cutTo(std::size_t size) {
    if (failed_ || file_ == nullptr || size > written_) return false;
#if defined(_WIN32)
    return false;
#else
    errno = 0;
    if (std::fflush(file_) != 0 || ::ftruncate(::fileno(file_), static_cast<off_t>(size)) != 0 ||
        ::fseeko(file_, static_cast<off_t>(size), SEEK_SET) != 0) {
        fail(errno);
        return false;
    }
    written_ = size;
    return true;
#endif
}

bool OutputFile::readBack(const std::function<void(std::string_view)>& take) {
    if (failed_ || file_ == nullptr) return false;
#if defined(_WIN32)
    (void)take;
    return false;
#else
    if (std::fflush(file_) != 0) {
        fail(errno);
        return false;
    }
    std::string chunk(1 << 20, '\0');
    for (std::size_t at = 0; at < written_;) {
        const ssize_t got = ::pread(::fileno(file_), chunk.data(), std::min(chunk.size(), written_ - at), static_cast<off_t>(at));
        if (got <= 0) {
            fail(got < 0 ? errno : EIO);
            return false;
        }
        take(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
        at += static_cast<std::size_t>(got);
    }
    return true;
#endif
}

// ---------------------------------------------------------------- [SECTION] Commit and abandon
// Gives the unnamed file its temporary name, from which it is renamed over
// the destination (a link cannot replace a file).
bool OutputFile::linkUnnamed() {
#if !defined(_WIN32)
    const std::string self = "/proc/self/fd/" + std::to_string(::fileno(file_));
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = temporaryBeside(destination_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) break;
    }
    fail(errno);
    temporary_.clear();
#endif
    return false;
}

bool OutputFile::commit() {
    if (file_ == nullptr) return false;
    if (!failed_) {
        errno = 0;
        if (std::fflush(file_) != 0) fail(errno);
    }
    if (!failed_ && !syncToDisk(file_)) fail(errno);
    if (!failed_ && unnamed_) linkUnnamed();
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed && !failed_) fail(errno);
    if (!failed_) {
        std::error_code error;
        fs::rename(temporary_, destination_, error);
        if (error) {
            failed_ = true;
            error_ = error.message();
        }
    }
    if (failed_) {
        std::error_code ignored;
        if (!temporary_.empty()) fs::remove(temporary_, ignored);
        return false;
    }
    syncFolder(destination_);
    return true;
}

void OutputFile::abandon() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ignored;
    if (!unnamed_) fs::remove(temporary_, ignored);
}

// ---------------------------------------------------------------- [SECTION] Whole file
std::string writeWholeFile(const std::string& target, std::string_view bytes) {
    try {
        OutputFile file(target);
        if (file.write(bytes) && file.commit()) return {};
        return "cannot write '" + target + "': " + file.error();
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace host
