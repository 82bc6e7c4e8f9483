// Running a built program with the streams, environment and folder a test asks for, and reading back what it left.
#include "kit/program.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testkit {

std::string freshDir(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string testName = info->name();
    for (char& c : testName) c = c == '/' ? '_' : c;
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                ("vandrel-test-" + std::to_string(::getpid()) + "-" + testName + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

namespace {

// Where the child's standard output and error go.
struct OutputPaths {
    std::string out;
    std::string err;
};

// The child's argv and envp. Everything the child needs is made before the
// fork: after it, the child only calls what is safe there. The pointers
// point into the strings, so it is made in place and never moved.
class ChildCommand {
public:
    ChildCommand(const std::string& path, const std::vector<std::string>& args, const RunSetup& setup) : argv_{path} {
        argv_.insert(argv_.end(), args.begin(), args.end());
        for (char** e = environ; *e != nullptr; ++e) env_.emplace_back(*e);
        for (const auto& [name, value] : setup.environment) env_.push_back(name + "=" + value);
        argPointers_ = pointersInto(argv_);
        envPointers_ = pointersInto(env_);
    }
    ChildCommand(const ChildCommand&) = delete;
    ChildCommand& operator=(const ChildCommand&) = delete;

    char* const* argv() const { return argPointers_.data(); }
    char* const* envp() const { return envPointers_.data(); }

private:
    static std::vector<char*> pointersInto(std::vector<std::string>& strings) {
        std::vector<char*> pointers;
        for (auto& text : strings) pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    std::vector<std::string> argv_;
    std::vector<std::string> env_;
    std::vector<char*> argPointers_;
    std::vector<char*> envPointers_;
};

// For a standard output whose reader has gone: the pipe itself, and a second
// one the child waits on until the parent has closed the pipe's reading end.
struct ClosedPipe {
    int pipe[2] = {-1, -1};
    int sync[2] = {-1, -1};
};

// The child's side, from the fork to its exec: the streams, the limits and
// the folder it asks for. 125: it could not be set up; 127: no exec.
[[noreturn]] void startChild(const ChildCommand& command, const RunSetup& setup, const OutputPaths& paths, const ClosedPipe& closed) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = setup.stdoutClosedPipe ? closed.pipe[1] : ::open(paths.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(paths.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(125);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (setup.stdoutClosedPipe) {
        ::close(closed.pipe[0]);
        ::close(closed.sync[1]);
        char go = 0;
        if (::read(closed.sync[0], &go, 1) != 1) ::_exit(125);  // the reader has gone by then
    }
    for (int fd : setup.closedStreams) ::close(fd);
    if (setup.memoryLimit) {
        const rlimit limit{*setup.memoryLimit, *setup.memoryLimit};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    if (setup.fileSizeLimit) {
        const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    }
    if (!setup.workingDir.empty() && ::chdir(setup.workingDir.c_str()) != 0) ::_exit(125);
    ::execve(command.argv()[0], command.argv(), command.envp());
    ::_exit(127);
}

// The parent's side of a closed pipe: both ends of the pipe closed, then the
// child let go.
void closeReaderAndStart(const ClosedPipe& closed) {
    ::close(closed.pipe[0]);
    ::close(closed.pipe[1]);
    ::close(closed.sync[0]);
    const char go = 1;
    if (::write(closed.sync[1], &go, 1) != 1) ADD_FAILURE() << "cannot start the child";
    ::close(closed.sync[1]);
}

// Waits for the child to end, sending it the setup's signal once its output
// asks for it, and killing it past the watchdog; its wait status.
int waitForChild(pid_t pid, const std::string& path, const RunSetup& setup, const std::string& outPath) {
    const auto start = std::chrono::steady_clock::now();
    bool signalled = setup.signal == 0;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed > setup.watchdog) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << path << " did not end within " << setup.watchdog.count() << " s";
            break;
        }
        if (!signalled && readFile(outPath).find(setup.signalWhenOut) != std::string::npos) {
            ::kill(pid, setup.signal);
            signalled = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!signalled) ADD_FAILURE() << "the program ended before it printed '" << setup.signalWhenOut << "'";
    return status;
}

ProgramResult resultOf(int status, const RunSetup& setup, const OutputPaths& paths) {
    ProgramResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (setup.stdoutPath.empty() && !setup.stdoutClosedPipe) result.out = readFile(paths.out);
    result.err = readFile(paths.err);
    return result;
}

}  // namespace

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args, const RunSetup& setup) {
    const std::string dir = freshDir("io");
    const OutputPaths paths{setup.stdoutPath.empty() ? dir + "/stdout" : setup.stdoutPath, dir + "/stderr"};
    const ChildCommand command(path, args, setup);

    ClosedPipe closed;
    if (setup.stdoutClosedPipe && (::pipe(closed.pipe) != 0 || ::pipe(closed.sync) != 0)) {
        ADD_FAILURE() << "cannot make a pipe";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "cannot fork";
        return {};
    }
    if (pid == 0) startChild(command, setup, paths, closed);
    if (setup.stdoutClosedPipe) closeReaderAndStart(closed);

    return resultOf(waitForChild(pid, path, setup, paths.out), setup, paths);
}

}  // namespace testkit
