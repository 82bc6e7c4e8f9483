#include "host/output_file.h"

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
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace host {

namespace {

namespace fs = std::filesystem;

int processId() {
#if defined(_WIN32)
    return _getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

// Beside the target, so the rename stays within one file system.
std::string temporaryBeside(const std::string& target, int attempt) {
    static std::atomic<unsigned> counter{0};
    const fs::path path(target);
    const fs::path name = "." + path.filename().string() + ".tmp-" + std::to_string(processId()) + "-" +
                          std::to_string(counter.fetch_add(1)) + "-" + std::to_string(attempt);
    return (path.parent_path() / name).string();
}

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
    std::string folder = fs::path(target).parent_path().string();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#endif
}

}  // namespace

std::string unusableOutputTarget(const std::string& target) {
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        return "cannot use '" + target + "': " + error.message();
    }
    if (!fs::exists(status) || fs::is_regular_file(status)) return {};
    const char* what = fs::is_directory(status) ? "a folder"
                       : fs::is_fifo(status)    ? "a FIFO"
                       : fs::is_character_file(status) || fs::is_block_file(status) ? "a device"
                       : fs::is_socket(status)  ? "a socket"
                                                : "not a regular file";
    return "'" + target + "' is " + what + ", not a regular file; give the path of a file to write";
}

OutputFile::OutputFile(std::string target) : target_(std::move(target)), destination_(target_) {
    if (std::string why = unusableOutputTarget(target_); !why.empty()) throw std::runtime_error(why);
    // Through a symbolic link the file it names is replaced, not the link.
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(target_, error))) {
        const fs::path resolved = fs::weakly_canonical(target_, error);
        if (!error) destination_ = resolved.string();
    }
    for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
        temporary_ = temporaryBeside(destination_, attempt);
        errno = 0;
        // "x": never open a file someone else has put there.
        file_ = std::fopen(temporary_.c_str(), "wbx");
        if (file_ == nullptr && errno != EEXIST) break;
    }
#if !defined(_WIN32)
    // A replaced file keeps who may read it.
    struct stat existing {};
    if (file_ != nullptr && ::stat(destination_.c_str(), &existing) == 0) ::fchmod(::fileno(file_), existing.st_mode & 07777);
#endif
    if (file_ == nullptr) {
        const int error = errno;
        throw std::runtime_error("cannot write '" + target_ + "': cannot make a file in its folder: " +
                                 std::strerror(error));
    }
}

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

bool OutputFile::commit() {
    if (file_ == nullptr) return false;
    if (!failed_) {
        errno = 0;
        if (std::fflush(file_) != 0) fail(errno);
    }
    if (!failed_ && !syncToDisk(file_)) fail(errno);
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
        fs::remove(temporary_, ignored);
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
    fs::remove(temporary_, ignored);
}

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
