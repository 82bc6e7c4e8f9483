// Printing to the standard output without throwing: the first failure stops it, a closed pipe told apart.
#include "apps/report_printer.h"

#include <cerrno>
#include <cstring>

void ReportPrinter::fail(int errorNumber) {
    if (failed_) return;
    failed_ = true;
    error_ = std::strerror(errorNumber != 0 ? errorNumber : EIO);
    if (errorNumber == EPIPE) {
        brokenPipe_ = true;
        if (onBrokenPipe_) onBrokenPipe_();
    }
}

void ReportPrinter::text(std::string_view text) {
    if (failed_) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0) fail(errno);
}

void ReportPrinter::finish() {
    if (failed_) return;
    errno = 0;
    if (std::fflush(out_) != 0 || std::ferror(out_)) fail(errno);
}
