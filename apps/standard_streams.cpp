// Putting /dev/null on any standard stream the program was started without, before any output file is opened.
#include "apps/standard_streams.h"

#if !defined(_WIN32)
#  include <cerrno>
#  include <fcntl.h>
#  include <unistd.h>
#endif

void openClosedStandardStreams() {
#if !defined(_WIN32)
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0) {
            // Going on would let an output land on `fd`.
            static constexpr char kMessage[] = "cannot open /dev/null for a closed standard stream\n";
            [[maybe_unused]] const auto ignored = ::write(2, kMessage, sizeof kMessage - 1);
            ::_exit(1);
        }
        // The lowest free descriptor, so `fd` itself; moved there if not.
        if (opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
#endif
}
