#pragma once

// What vandrel-sim prints on its standard output, written so that a failure
// is noticed and never thrown: the lines are printed from inside the host's
// calls into the plugin, where an exception would be taken for the plugin's.
// After the first failure nothing more is printed. A closed pipe is told
// apart, since it is how a reader (`| head`) says it has seen enough.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

class ReportPrinter {
public:
    explicit ReportPrinter(std::FILE* out) : out_(out) {}

    void line(std::string text) {
        text += '\n';
        this->text(text);
    }
    // Each piece is flushed at once, so a failure shows where it happened.
    void text(std::string_view text);
    void finish();

    bool failed() const { return failed_; }
    bool brokenPipe() const { return brokenPipe_; }
    const std::string& error() const { return error_; }
    void onBrokenPipe(std::function<void()> callback) { onBrokenPipe_ = std::move(callback); }

private:
    void fail(int errorNumber);

    std::FILE* out_;
    bool failed_ = false;
    bool brokenPipe_ = false;
    std::string error_;
    std::function<void()> onBrokenPipe_;
};
