// The handlers that ask a run to stop at the next frame, remembering the first signal, and the signals' names.
#include "apps/stop_signals.h"

#include <csignal>
#include <vector>

namespace {

// A closed standard output ends the run as SIGPIPE would, also where there
// is no such signal (Windows) and only the write's EPIPE tells.
#if defined(_WIN32)
constexpr int kPipeSignal = 13;
#else
constexpr int kPipeSignal = SIGPIPE;
#endif

std::atomic<bool> stopRun{false};
std::atomic<int> firstStopSignal{0};

extern "C" void onStopSignal(int signal) {
    int none = 0;
    firstStopSignal.compare_exchange_strong(none, signal);
    stopRun.store(true);
}

const std::vector<int>& stopSignals() {
    static const std::vector<int> signals{
        SIGINT, SIGTERM,
#if !defined(_WIN32)
        SIGHUP, SIGPIPE,
#endif
    };
    return signals;
}

}  // namespace

void installStopSignals() {
    for (int signal : stopSignals()) {
#if defined(_WIN32)
        std::signal(signal, onStopSignal);
#else
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
#endif
    }
}

std::atomic<bool>& stopRequested() { return stopRun; }

int stopSignal() { return firstStopSignal.load(); }

void stopForClosedOutput() { onStopSignal(kPipeSignal); }

std::string signalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case kPipeSignal: return "SIGPIPE";
#if !defined(_WIN32)
        case SIGHUP: return "SIGHUP";
#endif
    }
    return "signal " + std::to_string(signal);
}
