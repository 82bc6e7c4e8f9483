// Private copies of the plugin library, one a load, and each load's build kept for the session's life.
#include "sim/library_copies.h"

#include <algorithm>
#include <ctime>
#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#if !defined(_WIN32)
#  include <sys/stat.h>
#  include <unistd.h>

#  include "host/library_file.h"
#endif

#include "host/console_text.h"

namespace sim {

namespace fs = std::filesystem;

namespace {

std::string cannotOpen(const std::string& library, const std::string& why) {
    return "cannot open plugin library '" + host::escapeControls(library) + "': " + why;
}

#if !defined(_WIN32)
// The text takes 19 characters and its end mark, well inside the buffer; strftime returns 0 when
// it has nothing usable to give.
std::string localTime(std::time_t when) {
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts) ? text : "an unknown time";
}
#endif

// A folder only this user can read, under the system's temporary folder.
fs::path makePrivateFolder() {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) throw std::runtime_error("no temporary folder for the plugin's private copies: " + error.message());
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = base / fmt::format("vandrel-plugin-{:08x}", random());
        // False without an error means the folder already exists: it is not taken over, and the
        // next random name is tried.
        if (fs::create_directory(folder, error)) {
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
            return folder;
        }
        // Another name would not cure any other error, such as a base that cannot be written to,
        // so the loop ends and the message carries this error.
        if (error && error != std::errc::file_exists) break;
    }
    throw std::runtime_error("cannot make a private folder for the plugin's copies under " + base.string() +
                             (error ? ": " + error.message() : std::string()));
}

}  // namespace

LibraryCopies::LibraryCopies(std::string library) : library_(std::move(library)), folder_(makePrivateFolder()) {}

// The error-code form keeps a failed removal from throwing out of the destructor.
LibraryCopies::~LibraryCopies() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

// Builds and loads share one counter, so no name comes twice: build-0, load-1, load-2. A loader
// handed a path it already has open may return the library it holds, so each load needs a name of
// its own.
fs::path LibraryCopies::nextName(const char* stem) { return folder_ / fmt::format("{}-{}.so", stem, named_++); }

// The library as the file holds it now, checked as the loader checks a
// library, so a file that is missing or cut short is refused in its words.
fs::path LibraryCopies::takeBuild() {
#if !defined(_WIN32)
    if (std::string problem = host::checkLibraryFile(library_); !problem.empty()) {
        throw std::runtime_error(cannotOpen(library_, problem));
    }
    struct stat info {};
    if (::stat(library_.c_str(), &info) == 0) lastBuildTime_ = localTime(info.st_mtime);
#endif
    const fs::path build = nextName("build");
    std::error_code error;
    if (!fs::copy_file(library_, build, error)) {
        throw std::runtime_error(cannotOpen(library_, "it cannot be copied (" + error.message() + ")"));
    }
    return build;
}

// Load n always comes from builds_[n], so asking for it again gives the same code even if the
// library has changed since. Asking for load 2 with one build kept first takes two more from the
// library as it is now.
std::string LibraryCopies::fileForLoad(std::size_t load) {
    while (builds_.size() <= load) builds_.push_back(takeBuild());
    const fs::path file = nextName("load");
    std::error_code error;
    if (!fs::copy_file(builds_[load], file, error)) {
        throw std::runtime_error(cannotOpen(library_, "its private copy cannot be made (" + error.message() + ")"));
    }
    return file.string();
}

// To be called once the loader has the file open: on POSIX systems a mapped library outlives its
// name. The build it was copied from stays.
void LibraryCopies::opened(const std::string& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

void LibraryCopies::keepLoads(std::size_t loads) {
    std::error_code ignored;
    while (builds_.size() > loads) {
        // A copy, not a reference, as pop_back destroys the element.
        const fs::path last = builds_.back();
        builds_.pop_back();
        // After a new build every load shares its one file.
        if (std::find(builds_.begin(), builds_.end(), last) == builds_.end()) fs::remove(last, ignored);
    }
}

// The copy is taken first, so if it throws, the kept builds are untouched. Three kept loads then
// become three entries naming the one new file. The old files stay on disk until the caller hands
// the returned list to restore, to go back, or to forget, to drop them.
LibraryCopies::Builds LibraryCopies::takeNewBuild() {
    const fs::path build = takeBuild();
    Builds old = builds_;
    builds_.assign(builds_.empty() ? 1 : builds_.size(), build);
    return old;
}

void LibraryCopies::restore(Builds builds) {
    // The swap must come before forget, which spares whatever builds_ names: the other way round
    // it would spare the very files being replaced.
    const Builds replaced = std::exchange(builds_, std::move(builds));
    forget(replaced);
}

// A file named several times in the list is removed once; the later tries find nothing, which is
// no error.
void LibraryCopies::forget(const Builds& builds) {
    std::error_code ignored;
    for (const fs::path& old : builds) {
        if (std::find(builds_.begin(), builds_.end(), old) == builds_.end()) fs::remove(old, ignored);
    }
}

}  // namespace sim
