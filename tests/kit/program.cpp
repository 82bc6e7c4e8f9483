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

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args, const RunSetup& setup) {
    const std::string dir = freshDir("io");
    const std::string outPath = setup.stdoutPath.empty() ? dir + "/stdout" : setup.stdoutPath;
    const std::string errPath = dir + "/stderr";

    // Everything the child needs is made before the fork: after it, the
    // child only calls what is safe there.
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argPointers;
    for (auto& arg : argv) argPointers.push_back(arg.data());
    argPointers.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const auto& [name, value] : setup.environment) env.push_back(name + "=" + value);
    std::vector<char*> envPointers;
    for (auto& entry : env) envPointers.push_back(entry.data());
    envPointers.push_back(nullptr);

    int pipeFds[2] = {-1, -1}, syncFds[2] = {-1, -1};
    if (setup.stdoutClosedPipe && (::pipe(pipeFds) != 0 || ::pipe(syncFds) != 0)) {
        ADD_FAILURE() << "cannot make a pipe";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "cannot fork";
        return {};
    }
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = setup.stdoutClosedPipe ? pipeFds[1] : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(125);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (setup.stdoutClosedPipe) {
            ::close(pipeFds[0]);
            ::close(syncFds[1]);
            char go = 0;
            if (::read(syncFds[0], &go, 1) != 1) ::_exit(125);  // the reader has gone by then
        }
        for (int fd : setup.closedStreams) ::close(fd);
        if (setup.fileSizeLimit) {
            const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        }
        if (!setup.workingDir.empty() && ::chdir(setup.workingDir.c_str()) != 0) ::_exit(125);
        ::execve(argPointers[0], argPointers.data(), envPointers.data());
        ::_exit(127);
    }
    if (setup.stdoutClosedPipe) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::close(syncFds[0]);
        const char go = 1;
        if (::write(syncFds[1], &go, 1) != 1) ADD_FAILURE() << "cannot start the child";
        ::close(syncFds[1]);
    }

    const auto start = std::chrono::steady_clock::now();
    bool signalled = setup.signal == 0;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed > std::chrono::minutes(2)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << path << " did not end within two minutes";
            break;
        }
        if (!signalled && readFile(outPath).find(setup.signalWhenOut) != std::string::npos) {
            ::kill(pid, setup.signal);
            signalled = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!signalled) ADD_FAILURE() << "the program ended before it printed '" << setup.signalWhenOut << "'";

    ProgramResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (setup.stdoutPath.empty() && !setup.stdoutClosedPipe) result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

}  // namespace testkit
