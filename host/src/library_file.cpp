// Refusing, before dlopen, a file that is not a regular file or whose ELF tables reach past its end.
#include "host/library_file.h"

#if !defined(_WIN32)

#  include <elf.h>
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>

#  include <cerrno>
#  include <cstdint>
#  include <cstring>

namespace host {

namespace {

// a + b * c <= limit, without overflow.
bool fits(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t limit) {
    // Must come first: it keeps limit - a from wrapping below zero in the next test. Dividing in
    // place of multiplying avoids overflow: for a 64, b 2, c 56 and limit 150, (150 - 64) / 2 is
    // 43, less than 56, so it does not fit; with limit 200 it is 68 and it does.
    if (a > limit) return false;
    if (b != 0 && c > (limit - a) / b) return false;
    return true;
}

// Returns a phrase that the caller puts "it " before, or an empty string when the tables fit.
template <typename Header, typename ProgramHeader>
std::string checkElfTables(int fd, std::uint64_t size) {
    Header header;
    if (size < sizeof header || ::pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) {
        return "is shorter than its ELF header";
    }
    if (header.e_phnum != 0) {
        // The loop below steps by e_phentsize but reads a whole ProgramHeader, so the two sizes
        // have to agree.
        if (header.e_phentsize != sizeof(ProgramHeader)) return "has program headers of an unknown size";
        if (!fits(header.e_phoff, header.e_phnum, header.e_phentsize, size)) {
            return "is shorter than its program headers say (cut short?)";
        }
    }
    // Section headers may be absent: a zero count or offset skips the test.
    if (header.e_shnum != 0 && header.e_shoff != 0 && !fits(header.e_shoff, header.e_shnum, header.e_shentsize, size)) {
        return "is shorter than its section headers say (cut short?)";
    }
    for (std::uint64_t i = 0; i < header.e_phnum; ++i) {
        ProgramHeader program;
        const auto at = static_cast<off_t>(header.e_phoff + i * header.e_phentsize);
        if (::pread(fd, &program, sizeof program, at) != static_cast<ssize_t>(sizeof program)) {
            return "cannot be read: " + std::string(std::strerror(errno));
        }
        // A segment with no bytes in the file, such as one of zero-filled memory only, may carry
        // any offset. With b as 1 the test is p_offset + p_filesz <= size.
        if (program.p_filesz != 0 && !fits(program.p_offset, 1, program.p_filesz, size)) {
            return "is shorter than its segments say (cut short?)";
        }
    }
    return {};
}

}  // namespace

// An empty result means no problem was found, which includes files that are not ELF at all.
std::string checkLibraryFile(const std::string& path) {
    struct stat info {};
    // The type is looked at before opening, because opening a device can itself have effects.
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (!S_ISREG(info.st_mode)) {
        const char* what = S_ISDIR(info.st_mode)                              ? "a folder"
                           : S_ISFIFO(info.st_mode)                           ? "a FIFO"
                           : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)   ? "a device"
                           : S_ISSOCK(info.st_mode)                           ? "a socket"
                                                                               : "not a regular file";
        return std::string("it is ") + what + ", not a regular file";
    }
    // O_NONBLOCK keeps the open from waiting for a writer if a FIFO has taken the path's place
    // since the stat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    std::string problem;
    // Asks again through the descriptor, as the path may name another file by now. This also
    // refreshes info, whose size the table checks use.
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

}  // namespace host

#endif
