#pragma once

// A run holds the files it writes for its whole life, so that two runs given
// the same outputs at once cannot leave one's summary.json beside the other's
// shot-map.svg: the second is refused before its plugin loads, and writes
// nothing. Shared by vandrel-sim and vandrel-pictures.
//
// Each output has a lock file beside the file it writes (links followed):
// `.NAME.lock` (a hashed name where that would be longer than a file name may
// be), held with a POSIX record lock. The kernel drops the lock however the
// process ends, even by SIGKILL, so a killed run never blocks the next; its
// lock file is left behind, and a lock file nobody holds blocks nothing. The
// kernel also tells who holds a record lock (F_GETLK), so the refusal names
// the other run's process id without trusting what a file says.
//
// A run removes its lock files when it ends. Removing one races with a run
// that has just opened it: that run may then lock a file no longer in the
// folder while a third makes a new one. So a lock counts only once the name
// still leads to the file that was locked (the lock-then-check-inode
// pattern), and a run removes its lock file while still holding it.
//
// The --out folder is made when its files are locked, since their lock files
// live in it, and removed again at the end if the run put nothing there (the
// folders it made, deepest first, while empty).

#include <string>
#include <vector>

#include "apps/output_paths.h"

struct LockRefusal {
    std::string message;  // empty: every output is held
    int code = 0;         // 2: another run holds one; 1: a lock file cannot be made
};

class OutputLocks {
public:
    OutputLocks() = default;
    // Releases every lock, removing its file, and the --out folders made
    // for them that are still empty.
    ~OutputLocks();
    OutputLocks(const OutputLocks&) = delete;
    OutputLocks& operator=(const OutputLocks&) = delete;

    // Locks every output of `plan`, making its folder first; on a refusal
    // the locks taken so far are released at once, so nothing is left.
    LockRefusal take(const OutputPlan& plan);
    void release();

private:
    struct Held {
        std::string path;
        int fd;
    };
    std::vector<Held> held_;
    std::vector<std::string> madeFolders_;  // deepest last
};

// The lock file of the output at `path`: beside the file it writes.
std::string lockFileOf(const std::string& path);
