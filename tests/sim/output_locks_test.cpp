// A run holds its outputs for its whole life: a second run naming any of
// them meanwhile is refused at once with exit code 2, names the output and
// the holder's process id, and writes nothing; once the holder is gone
// (killed outright, its lock file left behind) the next run goes ahead. The
// holder is a process of the test's own, holding a lock file as the
// programs do (a POSIX record lock on .NAME.lock beside the file), or a real
// run paced to the wall clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kit/program.h"
#include "kit/trace_file.h"

extern char** environ;

namespace {

using namespace testkit;
namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kEarlier = "an earlier file\n";

// A process of the test's that holds the lock file at `path` until killed.
class Holder {
public:
    explicit Holder(const std::string& path) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            const char taken = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &taken, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char taken = 'n';
        held_ = ::read(ready[0], &taken, 1) == 1 && taken == 'y';
        ::close(ready[0]);
    }
    ~Holder() { kill(); }
    bool held() const { return held_; }
    pid_t pid() const { return pid_; }
    // As a run killed outright: the kernel lets go of the lock, the file stays.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

const std::vector<std::string> kSimOutputs{"--trace", "t.jsonl", "--out", "o", "--replay", "r.html",
                                            "--settings-png", "s.png", "--hud-png", "h.png"};
const std::vector<std::string> kPictures{"--settings-png", "s.png", "--hud-png", "h.png"};
const std::vector<std::string> kEarlierFiles{"t.jsonl", "r.html", "s.png", "h.png", "o/summary.json"};

struct HeldOutput {
    const char* name;
    const char* program;
    std::vector<std::string> args;  // empty: a whole drill naming every kind of output, the held one among them
    const char* heldLock;  // in the run's folder
    const char* message;   // before " is being written by another run (process N)"
    friend std::ostream& operator<<(std::ostream& out, const HeldOutput& c) { return out << c.name; }
};

class HeldOutputs : public ::testing::TestWithParam<HeldOutput> {};

TEST_P(HeldOutputs, RefuseASecondRunUntilTheHolderIsGone) {
    const HeldOutput& c = GetParam();
    const std::string dir = freshDir("held");
    fs::create_directory(dir + "/o");
    for (const auto& name : kEarlierFiles) writeFile(dir + "/" + name, kEarlier);
    fs::create_symlink("t.jsonl", dir + "/link.jsonl");
    Holder holder(dir + "/" + c.heldLock);
    ASSERT_TRUE(holder.held());
    const std::set<std::string> before = filesIn(dir), beforeOut = filesIn(dir + "/o");

    std::vector<std::string> args = c.args;
    if (args.empty()) {
        args = {"--quiet", "--seed", "1"};
        args.insert(args.end(), kSimOutputs.begin(), kSimOutputs.end());
    }
    const ProgramResult refused = runProgram(c.program, args, {.workingDir = dir});
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_NE(refused.err.find(std::string(c.message) + " is being written by another run (process " +
                               std::to_string(holder.pid()) + "); wait for it to end, or give another file\n"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "") << "the run started";
    EXPECT_EQ(filesIn(dir), before) << "a lock file of the refused run was left";
    EXPECT_EQ(filesIn(dir + "/o"), beforeOut);
    for (const auto& name : kEarlierFiles) EXPECT_EQ(readFile(dir + "/" + name), kEarlier) << name;

    holder.kill();
    ASSERT_TRUE(fs::exists(dir + "/" + c.heldLock)) << "the killed holder's lock file stays";
    const ProgramResult after = runProgram(c.program, args, {.workingDir = dir});
    EXPECT_EQ(after.exitCode, 0) << after.err;
    for (const char* folder : {"", "/o"}) {
        for (const auto& name : filesIn(dir + folder)) {
            EXPECT_FALSE(name.ends_with(".lock")) << folder << "/" << name << ": a run removes its lock files";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, HeldOutputs,
    ::testing::Values(
        HeldOutput{"trace", VANDREL_SIM_PATH, {}, ".t.jsonl.lock", "vandrel-sim: --trace: 't.jsonl'"},
        HeldOutput{"summary", VANDREL_SIM_PATH, {}, "o/.summary.json.lock", "vandrel-sim: --out: 'o/summary.json'"},
        HeldOutput{"shot_map", VANDREL_SIM_PATH, {}, "o/.shot-map.svg.lock", "vandrel-sim: --out: 'o/shot-map.svg'"},
        HeldOutput{"replay", VANDREL_SIM_PATH, {}, ".r.html.lock", "vandrel-sim: --replay: 'r.html'"},
        HeldOutput{"settings_png", VANDREL_SIM_PATH, {}, ".s.png.lock", "vandrel-sim: --settings-png: 's.png'"},
        HeldOutput{"hud_png", VANDREL_SIM_PATH, {}, ".h.png.lock", "vandrel-sim: --hud-png: 'h.png'"},
        // The lock is beside the file written, whatever path leads there.
        HeldOutput{"trace_through_a_link", VANDREL_SIM_PATH, {"--quiet", "--seed", "1", "--trace", "link.jsonl"},
                   ".t.jsonl.lock", "vandrel-sim: --trace: 'link.jsonl'"},
        HeldOutput{"pictures_settings", VANDREL_PICTURES_PATH, kPictures, ".s.png.lock",
                   "vandrel-pictures: --settings-png: 's.png'"},
        HeldOutput{"pictures_hud", VANDREL_PICTURES_PATH, kPictures, ".h.png.lock", "vandrel-pictures: --hud-png: 'h.png'"}),
    [](const auto& info) { return std::string(info.param.name); });

// A run started while another runs with the same outputs is refused, and
// the outputs are the first run's, whole.
TEST(HeldOutputs, TwoRunsWithTheSameOutputsLeaveOneRunsOutputs) {
    const std::string dir = freshDir("two");
    const std::vector<std::string> outputs{"--out", "o", "--trace", "t.jsonl", "--replay", "r.html"};
    // The first: paced to the wall clock, so it still runs when the second starts.
    std::vector<std::string> first{VANDREL_SIM_PATH, "--realtime", "--seed", "1", "--max-seconds", "2"};
    first.insert(first.end(), outputs.begin(), outputs.end());
    std::vector<char*> argv;
    for (auto& arg : first) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (dir + ".first-out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir + ".first-err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string cwd = fs::current_path().string();
    fs::current_path(dir);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    fs::current_path(cwd);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    // Its plugin loads only once it holds every output.
    for (int i = 0; i < 3000 && readFile(dir + ".first-out").find("Starting vandrel") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::vector<std::string> second{"--quiet", "--seed", "2", "--max-seconds", "2"};
    second.insert(second.end(), outputs.begin(), outputs.end());
    const ProgramResult refused = runProgram(VANDREL_SIM_PATH, second, {.workingDir = dir});
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_NE(refused.err.find("is being written by another run (process " + std::to_string(pid) + ")"), std::string::npos)
        << refused.err;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << readFile(dir + ".first-err") << "(did not complete within --max-seconds 2)";

    // Every output the first run's: seed 1, two simulated seconds.
    const json summary = json::parse(readFile(dir + "/o/summary.json"));
    EXPECT_EQ(summary["seed"], 1);
    EXPECT_EQ(summary["end"], "timed_out");
    const auto trace = readTrace(dir + "/t.jsonl");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().json()["session"]["seed"], 1);
    EXPECT_EQ(trace.back().raw.back(), '}') << "the trace ends on a whole line";
    const std::string page = readFile(dir + "/r.html");
    EXPECT_NE(page.find("\"run\":{\"seed\":1,"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir + "/o/shot-map.svg"));
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"o", "r.html", "t.jsonl"}));
    EXPECT_EQ(filesIn(dir + "/o"), (std::set<std::string>{"shot-map.svg", "summary.json"}));
}

}  // namespace
