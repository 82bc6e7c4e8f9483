// Both ends of the baseline's process: the helper that plays the old build's drill, and the parent that runs it.
#include "apps/baseline_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "apps/baseline_arguments.h"
#include "apps/headless_page.h"
#include "apps/stop_signals.h"
#include "sim/console_report.h"
#include "sim/drill_session.h"
#include "sim/recorded_run.h"
#include "sim/replay_page.h"
#include "sim/replay_recorder.h"
#include "sim/summary.h"
#include "sim/trace_writer.h"

#if !defined(_WIN32)
#  include <fcntl.h>
#  include <signal.h>
#  include <spawn.h>
#  include <sys/prctl.h>
#  include <sys/wait.h>
#  include <unistd.h>
extern char** environ;
#endif

namespace {

// The helper writes this and the parent compares all it heard with it, newline included, so both
// ends must use the same text.
constexpr std::string_view kLoaded = "loaded\n";

bool writeWhole(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    // Closing flushes what is still buffered, so a full disk may show only here. The stream's
    // state is therefore read after the close, not after the write.
    file.close();
    return static_cast<bool>(file);
}

// Why a drill that ran did not complete, as the caller's message goes on.
std::string unfinished(const sim::SimSettings& settings, const sim::RunResult& result, const sim::TraceWriter& trace) {
    // The time limit is asked about first, then the trace's own limit, then a failed write.
    // Whatever is left is reported as a stop.
    if (result.end == sim::RunEnd::TimedOut) {
        return fmt::format("did not complete its drill within --max-seconds {} of simulated time ({} of {} shots counted)",
                           settings.maxSeconds, result.hud.attempts, sim::kShotsPerDrill);
    }
    if (trace.limitReached()) return fmt::format("reached the trace limit of {} bytes", trace.limitBytes());
    if (trace.failed()) return "could not write its trace: " + trace.error();
    return "was stopped before its drill completed";
}

int baselineDrill(const std::vector<std::string>& arguments) {
    BaselineCall call = readBaselineArguments(arguments);
    sim::SimSettings& settings = call.settings;
    const BaselineFiles files(call.folder);
    // A recorded run both builds play again: its settings came in with the
    // others, its actions are read here.
    std::optional<sim::RecordedRun> played;
    if (!call.inputsPath.empty()) {
        played = sim::readRecordedRun(call.inputsPath);
        // This has to come before the trace, the recorder and the session are made, because each
        // of them is built from the settings.
        played->applyTo(settings);
        settings.pageScreens = headlessPageScreens();
    }

    sim::TraceWriter trace(files.trace, settings.traceLimitBytes(), &stopRequested());
    // The page's data is recorded within the new run's limit, which came in
    // with the settings, so that both pages are cut alike.
    sim::ReplayRecorder recording(settings.replayLimitBytes());
    sim::RunResult result;
    {
        // If the constructor throws, the loaded line is never printed: the exception reaches
        // runBaseline, and the parent sees the pipe end without it. The block also destroys the
        // session before the trace is committed.
        sim::DrillSession session(settings, {}, &trace, &stopRequested());
        std::fwrite(kLoaded.data(), 1, kLoaded.size(), stdout);
        // Standard output is a pipe here and so is buffered in blocks. Without the flush the line
        // would stay in this process while the parent waits in read().
        std::fflush(stdout);
        session.startDrill();
        std::optional<sim::RecordedActions> actions;
        if (played) {
            // The recording's last frame and way of ending are handed over before the first step,
            // so the loop below needs only over() for both kinds of run.
            session.endAt(played->frames, played->end, played->stoppedBy);
            actions.emplace(*played);
        }
        while (!session.over()) {
            if (actions) {
                // The action is looked up by the session's frame number before the step is taken.
                session.stepFrame(actions->at(session.frame()));
            } else {
                session.stepFrame();
            }
            // Recorded after the step, so the page gets the world and canvas as that frame left
            // them.
            if (call.page) recording.frame(session.world(), session.canvas());
        }
        result = session.finish();
    }
    // A recorded run may have ended without completing its drill. Playing it again to that same
    // end counts as success, while any other unfinished run leaves before the trace is committed.
    if (result.end != sim::RunEnd::Completed && !(played && playedToItsEnd(*played, result))) {
        std::fprintf(stderr, "%s\n", unfinished(settings, result, trace).c_str());
        return 1;
    }
    if (!trace.commit()) {
        std::fprintf(stderr, "could not write its trace: %s\n", trace.error().c_str());
        return 1;
    }
    // The summary comes first and the page's data only when asked for. Exit code 0 is reached only
    // after the trace and these writes have succeeded.
    if (!writeWhole(files.summary, sim::summaryJson(settings, result)) ||
        (call.page && !writeWhole(files.replayData, sim::replayData(settings, result, recording)))) {
        std::fprintf(stderr, "could not write its records into %s\n", call.folder.c_str());
        return 1;
    }
    return 0;
}

// A file that cannot be opened gives an empty string, which failure() takes as nothing said. Line
// ends at the back are dropped because the text is put inside a longer message.
std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::string out = text.str();
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

bool isBaselineRun(int argc, char** argv) { return argc >= 2 && argv[1] == kBaselineOption; }

int runBaseline(int argc, char** argv) {
#if !defined(_WIN32)
    // A caller that dies ends its helper too.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
    installStopSignals();
    try {
        // The program's name is skipped, so the option is arguments[0], where
        // readBaselineArguments expects it.
        return baselineDrill(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        // The parent has pointed standard error at errors.txt, so this text becomes the message
        // that failure() returns there.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

#if defined(_WIN32)

BaselineProcess::~BaselineProcess() = default;

// A message that is not empty counts as a failed start, so the caller stops with it.
std::string BaselineProcess::start(const sim::SimSettings&, bool, const std::string&, const std::string&) {
    return "--compare runs the baseline in a process of its own, which this Windows build cannot start";
}
std::string BaselineProcess::finish() { return "no baseline ran"; }
void BaselineProcess::stop() {}
std::string BaselineProcess::failure(int) { return {}; }

#else

BaselineProcess::~BaselineProcess() {
    // The helper is ended and waited for before the read end of its pipe is closed, so it does not
    // lose its standard output while it runs.
    stop();
    if (out_ >= 0) ::close(out_);
}

std::string BaselineProcess::start(const sim::SimSettings& settings, bool page, const std::string& folder,
                                   const std::string& inputsPath) {
    folder_ = folder;
    const BaselineFiles files(folder);
    // This is only the name the helper sees as argv[0]; the program started is /proc/self/exe.
    std::vector<std::string> args{"vandrel-sim"};
    for (auto& arg : baselineArguments({folder, page, inputsPath, settings})) args.push_back(std::move(arg));
    // These pointers lead into the strings of args, so args must not change from here until
    // posix_spawn has returned. The null pointer ends the list, as exec requires.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // Both ends close on exec, and the copy made on descriptor 1 below does not. The helper then
    // holds the write end only as its standard output, so the pipe ends when the helper does.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, files.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // posix_spawn returns its error number rather than setting errno, so that value is what
    // strerror gets below.
    const int error = ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    // The parent's own write end is closed next. If it stayed open, read() would never report the
    // end of the pipe after a helper that died early.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // Stored before the error is checked, so the destructor closes it even when no process was
    // started.
    out_ = pipeFds[0];
    if (error != 0) return std::string("cannot start the baseline's process: ") + std::strerror(error);
    pid_ = pid;

    // The first line says the library loaded; the end of the pipe without
    // it, that the helper has stopped.
    std::string heard;
    char buffer[64];
    // A pipe may deliver the line in pieces, so they are gathered until a newline arrives. A read
    // broken off by a signal is tried again; the end of the pipe or another error leaves the loop.
    while (heard.find('\n') == std::string::npos) {
        const ssize_t got = ::read(out_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        heard.append(buffer, static_cast<std::size_t>(got));
    }
    if (heard == kLoaded) return {};
    // Waiting here also collects the ended process. An exit code of 0 gives no message, so the
    // fixed text stands in and start() still reports a failure.
    std::string said = finish();
    return said.empty() ? "stopped before its library loaded" : said;
}

std::string BaselineProcess::finish() {
    if (pid_ < 0) return "no baseline ran";
    int status = 0;
    // A signal caught by this process can interrupt the wait, which is then taken up again.
    while (::waitpid(static_cast<pid_t>(pid_), &status, 0) < 0 && errno == EINTR) {
    }
    // Once waited for, the number may be given to another process. Clearing it keeps a later
    // stop() from signalling that one and makes a second finish() return at once.
    pid_ = -1;
    return failure(status);
}

void BaselineProcess::stop() {
    if (pid_ < 0) return;
    ::kill(static_cast<pid_t>(pid_), SIGTERM);
    // The wait keeps the helper from staying behind as a zombie; its message is not needed. stop()
    // therefore returns only after the helper has ended.
    finish();
}

std::string BaselineProcess::failure(int status) {
    // The exit status decides first, so text on standard error does not turn a run with code 0
    // into a failure. After that the helper's own words go before the signal or the exit code.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    std::string said = readText(BaselineFiles(folder_).errors);
    if (!said.empty()) return said;
    if (WIFSIGNALED(status)) return fmt::format("was killed by signal {}", WTERMSIG(status));
    return fmt::format("ended with exit code {}", WEXITSTATUS(status));
}

#endif
