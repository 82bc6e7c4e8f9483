#pragma once

// How the host calls into the plugin. Each call is journaled as a fire (when
// the journal is on) at the clock's time, and an exception it throws stops
// here: counted and reported on the console, so that a failing plugin
// callback never unwinds through the host's frame.

#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "host/clock.h"
#include "host/console_log.h"
#include "host/journal.h"

namespace host {

class PluginGuard {
public:
    PluginGuard(Journal& journal, const Clock& clock, ConsoleLog& console)
        : journal_(journal), clock_(clock), console_(console) {}

    // Journals the call as a fire of `kind` with `args`, then runs it guarded.
    void call(Call kind, std::span<const ValueView> args, const std::function<void()>& call);

    // The two halves of call(), for the fires of a frame: their arguments are
    // made only when something reads the fire, and the call is not wrapped in
    // a std::function.
    bool journaling(Call kind) const { return journal_.enabled(kind); }
    void recordFire(Call kind, std::span<const ValueView> args = {}) {
        journal_.record({clock_.now(), kind, {}, args, nullptr});
    }
    template <typename Plugin>
    void run(Call kind, const Plugin& call) {
        try {
            call();
        } catch (const std::exception& e) {
            ++exceptionsCaught_;
            console_.add("host: a plugin callback (" + std::string(callName(kind)) + ") threw: " + e.what());
        } catch (...) {
            ++exceptionsCaught_;
            console_.add("host: a plugin callback (" + std::string(callName(kind)) + ") threw");
        }
    }

    int exceptionsCaught() const { return exceptionsCaught_; }

private:
    Journal& journal_;
    const Clock& clock_;
    ConsoleLog& console_;
    int exceptionsCaught_ = 0;
};

}  // namespace host
