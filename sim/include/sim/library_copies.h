#pragma once

// The plugin library as a session loads it: never the file itself but a
// private copy, made in a folder of the session's own (removed with it), so
// that the file can be rebuilt, written over in place, replaced or deleted
// while the session runs. A library mapped from a file that is then written
// in place changes under the running code, and the process dies.
//
// Each load's build is kept for the session's life, so that a session played
// again from its start (a rewind) loads, load for load, the very builds it
// loaded the first time, whatever the file holds now; or, when asked, the
// library as it is now for every load (a new build faced with the same
// inputs). Every load opens a copy of its own: a library opened again from
// the same file could come back with the state it had.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace sim {

class LibraryCopies {
public:
    // Makes the private folder; throws std::runtime_error saying why not.
    explicit LibraryCopies(std::string library);
    ~LibraryCopies();
    LibraryCopies(const LibraryCopies&) = delete;
    LibraryCopies& operator=(const LibraryCopies&) = delete;

    // The file to open for the session's `load`-th load (from 0): a copy of
    // the build that load had, when the session made it before; otherwise
    // of the library as it is now. Throws std::runtime_error, in the
    // loader's words, when the library cannot be copied.
    std::string fileForLoad(std::size_t load);
    // After the load: the copy opened goes (the system keeps what it mapped).
    void opened(const std::string& file);

    // The session was taken back to before its load number `loads`: the
    // builds of later loads are forgotten.
    void keepLoads(std::size_t loads);
    // Every load from now on, those played again included, takes the
    // library as it is now. Gives the builds it replaced, for restore() if
    // the new build does not play; forget() drops them once it does.
    using Builds = std::vector<std::filesystem::path>;
    Builds takeNewBuild();
    void restore(Builds builds);
    void forget(const Builds& builds);

    const std::string& library() const { return library_; }
    // The library file's modification time when the last build was taken
    // ("2026-12-18 13:01:07", local time).
    const std::string& lastBuildTime() const { return lastBuildTime_; }

private:
    std::filesystem::path takeBuild();
    std::filesystem::path nextName(const char* stem);

    std::string library_;
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> builds_;  // by load
    std::size_t named_ = 0;
    std::string lastBuildTime_;
};

}  // namespace sim
