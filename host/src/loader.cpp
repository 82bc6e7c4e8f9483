#include "host/loader.h"

#include <cstdint>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#  include <elf.h>
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>

#  include <cerrno>
#  include <cstring>
#endif

#include "host/console_text.h"

namespace host {

namespace {

// A path names a file: a bare "Vandrel.so" is the one in the current
// folder, never one found on the library search path.
std::string asPath(const std::string& path) {
#if defined(_WIN32)
    // Not std::filesystem: the MSVC-ABI build's runtime has none.
    char absolute[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, absolute, nullptr);
    return length == 0 || length >= MAX_PATH ? path : std::string(absolute, length);
#else
    return path.find('/') == std::string::npos ? "./" + path : path;
#endif
}

#if !defined(_WIN32)

// a + b * c <= limit, without overflow.
bool fits(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t limit) {
    if (a > limit) return false;
    if (b != 0 && c > (limit - a) / b) return false;
    return true;
}

template <typename Header, typename ProgramHeader>
std::string checkElfTables(int fd, std::uint64_t size) {
    Header header;
    if (size < sizeof header || ::pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) {
        return "is shorter than its ELF header";
    }
    if (header.e_phnum != 0) {
        if (header.e_phentsize != sizeof(ProgramHeader)) return "has program headers of an unknown size";
        if (!fits(header.e_phoff, header.e_phnum, header.e_phentsize, size)) {
            return "is shorter than its program headers say (cut short?)";
        }
    }
    if (header.e_shnum != 0 && header.e_shoff != 0 && !fits(header.e_shoff, header.e_shnum, header.e_shentsize, size)) {
        return "is shorter than its section headers say (cut short?)";
    }
    for (std::uint64_t i = 0; i < header.e_phnum; ++i) {
        ProgramHeader program;
        const auto at = static_cast<off_t>(header.e_phoff + i * header.e_phentsize);
        if (::pread(fd, &program, sizeof program, at) != static_cast<ssize_t>(sizeof program)) {
            return "cannot be read: " + std::string(std::strerror(errno));
        }
        if (program.p_filesz != 0 && !fits(program.p_offset, 1, program.p_filesz, size)) {
            return "is shorter than its segments say (cut short?)";
        }
    }
    return {};
}

// What the system loader would map is checked against the file first: a
// library cut short would otherwise be mapped past its end and the first
// touch of the missing part kills the process (SIGBUS). Files that are not
// regular (a FIFO would block the open, a device never ends) are refused
// before they are opened. Empty when the file may be handed to dlopen.
std::string checkLibraryFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (!S_ISREG(info.st_mode)) {
        const char* what = S_ISDIR(info.st_mode)                              ? "a folder"
                           : S_ISFIFO(info.st_mode)                           ? "a FIFO"
                           : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)   ? "a device"
                           : S_ISSOCK(info.st_mode)                           ? "a socket"
                                                                               : "not a regular file";
        return std::string("it is ") + what + ", not a regular file";
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    std::string problem;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = "it is not a regular file";
    } else {
        unsigned char ident[EI_NIDENT] = {};
        const auto size = static_cast<std::uint64_t>(info.st_size);
        const bool elf = size >= EI_NIDENT && ::pread(fd, ident, EI_NIDENT, 0) == EI_NIDENT &&
                         std::memcmp(ident, ELFMAG, SELFMAG) == 0;
        // Anything else is for dlopen to judge; it reads, it does not map.
        if (elf && ident[EI_CLASS] == ELFCLASS64) problem = checkElfTables<Elf64_Ehdr, Elf64_Phdr>(fd, size);
        if (elf && ident[EI_CLASS] == ELFCLASS32) problem = checkElfTables<Elf32_Ehdr, Elf32_Phdr>(fd, size);
        if (!problem.empty()) problem = "it " + problem;
    }
    ::close(fd);
    return problem;
}

#endif

void* openLibrary(const std::string& path) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
#else
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

std::string openError() {
#if defined(_WIN32)
    return "Windows error " + std::to_string(GetLastError());
#else
    const char* error = dlerror();
    return error ? error : "unknown error";
#endif
}

void* findSymbol(void* library, const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

void closeLibrary(void* library) {
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

}  // namespace

LoadedPlugin::LoadedPlugin(Host& host, const std::string& path, LoadOptions options) : host_(host) {
    const std::string shown = escapeControls(path);
    const std::string file = asPath(path);
#if !defined(_WIN32)
    if (std::string problem = checkLibraryFile(file); !problem.empty()) {
        throw LoadError("cannot open plugin library '" + shown + "': " + problem);
    }
#endif
    library_ = openLibrary(file);
    if (library_ == nullptr) throw LoadError("cannot open plugin library '" + shown + "': " + openError());

    auto fail = [&](const std::string& message) {
        closeLibrary(library_);
        library_ = nullptr;
        throw LoadError("plugin '" + shown + "' " + message);
    };

    descriptor_ = static_cast<const PluginDescriptor*>(findSymbol(library_, kExportsSymbol));
    auto getPlugin = reinterpret_cast<GetPluginFunction>(findSymbol(library_, kGetPluginSymbol));
    auto deleteMe = reinterpret_cast<DeleteMeFunction>(findSymbol(library_, kDeleteMeSymbol));
    if (descriptor_ == nullptr) fail("does not export '" + std::string(kExportsSymbol) + "'");
    if (getPlugin == nullptr) fail("does not export '" + std::string(kGetPluginSymbol) + "'");
    if (deleteMe == nullptr) fail("does not export '" + std::string(kDeleteMeSymbol) + "'");
    if (descriptor_->apiBuild != kPluginApiBuild) {
        fail("was built for host API build " + std::to_string(descriptor_->apiBuild) + "; this host is build " +
             std::to_string(kPluginApiBuild));
    }
    if (descriptor_->getPluginFn != getPlugin || descriptor_->deleteMeFn != deleteMe) {
        fail("has an export record whose functions are not its exported getPlugin and deleteMe");
    }

    if (options.simulatedClock) {
        if (auto seam = reinterpret_cast<ClockSeamFunction>(findSymbol(library_, kClockSeamSymbol))) {
            seam(&Clock::read, &host_.clock());
        }
    }

    object_.emplace(host_, getPlugin, deleteMe);
    if (!object_->tryCreate()) fail("returned no plugin object from getPlugin");
}

LoadedPlugin::~LoadedPlugin() { unload(); }

void LoadedPlugin::unload() {
    if (library_ == nullptr) return;
    object_->release();
    // Whatever the plugin still has registered is code in its library: drop it
    // before the library goes.
    leftoverAtUnload_ = host_.forgetPluginCallbacks();
    closeLibrary(library_);
    library_ = nullptr;
}

TrovekMod::Plugin::TrovekModPlugin* LoadedPlugin::plugin() const { return object_ ? object_->plugin() : nullptr; }

TrovekMod::Plugin::PluginSettingsWindow* LoadedPlugin::settingsWindow() const {
    return object_ ? object_->settingsWindow() : nullptr;
}

void* LoadedPlugin::symbol(const char* name) const { return library_ ? findSymbol(library_, name) : nullptr; }

}  // namespace host
