// Taking the lock files beside a run's outputs, naming the run that already holds one, and letting them go.
#include "apps/output_locks.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

#include "apps/program_messages.h"
#include "host/console_text.h"
#include "host/output_file.h"

namespace {

namespace fs = std::filesystem;

// The longest file name most file systems take.
constexpr std::size_t kLongestName = 255;


// FNV-1a: stable across builds and programs, as a shared lock name must be.
std::uint64_t hashOf(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

#if !defined(_WIN32)

struct Attempt {
    int fd = -1;      // the lock, when taken
    bool held = false;
    long holder = 0;  // another run's process id, when held (0: not known here)
    int error = 0;    // why the lock file could not be used

    static Attempt taken(int fd) { return {fd, false, 0, 0}; }
    static Attempt heldBy(long holder) { return {-1, true, holder, 0}; }
    static Attempt failed(int error) { return {-1, false, 0, error}; }
};

bool sameFile(int fd, const std::string& path) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

Attempt tryLock(const std::string& path) {
    // Each retry follows a holder that let go, or a file removed, between
    // two steps here; another run can make that happen only a few times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return Attempt::failed(errno);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, F_SETLK, &lock) == 0) {
            if (sameFile(fd, path)) return Attempt::taken(fd);
            ::close(fd);  // locked a file its holder removed at its end
            continue;
        }
        const int error = errno;
        if (error != EACCES && error != EAGAIN) {
            ::close(fd);
            return Attempt::failed(error);
        }
        struct flock holder = lock;
        const bool told = ::fcntl(fd, F_GETLK, &holder) == 0;
        // Closing gives up no lock of this process's: it holds none on this file.
        ::close(fd);
        if (told && holder.l_type == F_UNLCK) continue;  // let go meanwhile
        return Attempt::heldBy(told ? static_cast<long>(holder.l_pid) : 0);
    }
    return Attempt::failed(EAGAIN);
}

#endif

}  // namespace

std::string lockFileOf(const std::string& path) {
    std::string error;
    std::string destination = host::outputDestination(path, error);
    if (!error.empty()) destination = path;
    const fs::path file(destination);
    const std::string name = file.filename().string();
    std::string lockName = "." + name + ".lock";
    if (lockName.size() > kLongestName) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hashOf(name)));
        lockName = std::string(".vandrel-") + hex + ".lock";
    }
    return (file.parent_path() / lockName).string();
}

OutputLocks::~OutputLocks() { release(); }

LockRefusal OutputLocks::take(const OutputPlan& plan) {
    if (!plan.madeFolder.empty()) {
        std::error_code error;
        std::vector<std::string> missing;
        for (fs::path folder = fs::absolute(plan.madeFolder, error); !error && folder.has_relative_path() &&
                                                                      !fs::exists(folder, error);
             folder = folder.parent_path()) {
            missing.insert(missing.begin(), folder.string());
        }
        fs::create_directories(plan.madeFolder, error);
        if (error || !fs::is_directory(plan.madeFolder)) {
            return {"--out: cannot make the folder " + quotedPath(plan.madeFolder) + (error ? ": " + error.message() : std::string()),
                    1};
        }
        madeFolders_ = std::move(missing);
    }

#if !defined(_WIN32)
    // Always in the same order, so two runs that name some of the same
    // files never refuse each other both.
    std::vector<std::pair<std::string, const NamedOutput*>> locks;
    for (const auto& output : plan.outputs) locks.emplace_back(lockFileOf(output.path), &output);
    std::sort(locks.begin(), locks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [lockPath, output] : locks) {
        const Attempt attempt = tryLock(lockPath);
        if (attempt.fd >= 0) {
            held_.push_back({lockPath, attempt.fd});
            continue;
        }
        release();
        if (attempt.held) {
            const std::string who = attempt.holder > 0 ? "process " + std::to_string(attempt.holder)
                                                       : "a process whose id is not known here";
            return {output->option + ": " + quotedPath(output->path) + " is being written by another run (" + who +
                        "); wait for it to end, or give another file",
                    2};
        }
        // Said as the output itself would say it: a folder that takes no lock
        // file takes no output either, and the lock is ours, not the user's.
        return {output->option + ": cannot write " + quotedPath(output->path) + ": cannot make a file in its folder: " +
                    std::strerror(attempt.error),
                1};
    }
#endif
    return {};
}

void OutputLocks::release() {
#if !defined(_WIN32)
    for (const Held& lock : held_) {
        // Still holding it; and only our own file (the name may have been
        // removed by hand and made again by another run).
        if (sameFile(lock.fd, lock.path)) ::unlink(lock.path.c_str());
        ::close(lock.fd);
    }
#endif
    held_.clear();
    std::error_code ignored;
    for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) {
        // Only while empty: what the run put there stays.
        if (fs::is_empty(*folder, ignored)) fs::remove(*folder, ignored);
    }
    madeFolders_.clear();
}
