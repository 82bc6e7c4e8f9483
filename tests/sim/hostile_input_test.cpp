// vandrel-sim under what a hostile or unlucky user gives it: bytes that are
// not UTF-8 in what is typed and in paths, standard streams closed at the
// start, outputs through links (also dangling or looping ones), names as
// long as the file system takes, a run killed outright, runs refused before
// the drill, outputs that cannot be written, the trace limit's rounding, and
// recordings to play again that are no file, never end or hold a line longer
// than any trace's. Each case checks the exit code, what was said and what
// is on disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/utf8_text.h"
#include "kit/program.h"
#include "kit/trace_file.h"

namespace {

using namespace testkit;
namespace fs = std::filesystem;
using nlohmann::json;

// Every line a JSON object, the first the session.
void expectTraceOfJsonLines(const std::string& path) {
    const auto lines = readTrace(path);
    ASSERT_FALSE(lines.empty()) << path;
    EXPECT_EQ(lines.front().kind, TraceLine::Kind::Session) << lines.front().raw;
    for (const auto& line : lines) {
        ASSERT_NE(line.kind, TraceLine::Kind::Unknown) << line.raw;
        ASSERT_NO_THROW(line.json()) << line.raw;
    }
}

// ------------------------------------------------- bytes that are not UTF-8

// What a player can type; a NUL cannot pass through a command line, and is
// in the encoders' own table.
struct TypedBytes {
    const char* name;
    std::string bytes;
    std::string mended;  // as the JSON outputs carry it
    std::string shown;   // as a message shows it
    friend std::ostream& operator<<(std::ostream& out, const TypedBytes& c) { return out << c.name; }
};

class TypedByteStrings : public ::testing::TestWithParam<TypedBytes> {};

// Words after a command are accepted and ignored, as the console does: the
// run goes on, and every output carries the words under the one rule.
TEST_P(TypedByteStrings, ReachEveryOutputWithoutEndingTheRun) {
    const TypedBytes& c = GetParam();
    const std::string dir = freshDir("typed");
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--max-seconds", "3", "--out", dir + "/o", "--trace", dir + "/t.jsonl",
                                                            "--replay", dir + "/r.html", "--exec", "beginVandrel " + c.bytes});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("did not complete within --max-seconds 3"), std::string::npos) << run.err;
    EXPECT_TRUE(host::isUtf8(run.out));
    EXPECT_TRUE(host::isUtf8(run.err));

    const json summary = json::parse(readFile(dir + "/o/summary.json"));
    EXPECT_EQ(summary["settings"]["exec"], "beginVandrel " + c.mended);
    EXPECT_EQ(summary["end"], "timed_out");
    ASSERT_NO_FATAL_FAILURE(expectTraceOfJsonLines(dir + "/t.jsonl"));
    bool notified = false;
    for (const auto& line : readTrace(dir + "/t.jsonl")) {
        if (!line.isFire(host::Call::Notifier)) continue;
        const json args = line.json()["args"];
        ASSERT_EQ(args.size(), 2u) << line.raw;
        EXPECT_EQ(args[1], c.mended);
        notified = true;
    }
    EXPECT_TRUE(notified);
    EXPECT_TRUE(fs::is_regular_file(dir + "/o/shot-map.svg"));
    EXPECT_TRUE(host::isUtf8(readFile(dir + "/r.html")));
}

// A value the console refuses is named in the message, shown escaped.
TEST_P(TypedByteStrings, AreShownEscapedWhenTheConsoleRefusesThem) {
    const TypedBytes& c = GetParam();
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--quiet", "--exec", "vandrel_difficulty " + c.bytes});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("vandrel-sim: --exec: vandrel_difficulty: \"" + c.shown + "\" is not a number", 0), 0u) << run.err;
    EXPECT_TRUE(host::isUtf8(run.err));
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TypedByteStrings,
    ::testing::Values(TypedBytes{"lone_continuation", "\x80", "\\x80", "\\x80"},
                      TypedBytes{"truncated", "\xE2\x82", "\\xE2\\x82", "\\xE2\\x82"},
                      TypedBytes{"overlong", "\xC0\xAF", "\\xC0\\xAF", "\\xC0\\xAF"},
                      TypedBytes{"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
                      TypedBytes{"ff", "\xFF", "\\xFF", "\\xFF"},
                      TypedBytes{"u_ffff", "\xEF\xBF\xBF", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
                      TypedBytes{"c1_csi", "\xC2\x9B" "2J", "\xC2\x9B" "2J", "\\u009B2J"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypedPaths, AreShownEscapedInMessages) {
    const std::string dir = freshDir("paths");
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--quiet", "--trace", dir + "/\xFF\x1B\xC2\x9B/t.jsonl"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vandrel-sim: --trace: cannot write '" + dir + "/\\xFF\\x1B\\u009B/t.jsonl': the folder '" + dir +
                           "/\\xFF\\x1B\\u009B' does not exist\n");
}

// ------------------------------------------------- closed standard streams

class ClosedStream : public ::testing::TestWithParam<int> {};

// The files the run opens must not take the closed descriptor: the console
// lines (or messages) written to it would land in them.
TEST_P(ClosedStream, NeverLetsAnOutputLandOnIt) {
    const int closed = GetParam();
    const std::string dir = freshDir("closed");
    // A few shots are enough: the files are open from the start.
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--seed", "3", "--max-seconds", "12", "--trace", dir + "/t.jsonl",
                                                            "--out", dir + "/o", "--hud-png", dir + "/hud.png"},
                                         {.closedStreams = {closed}});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    if (closed != 2) {
        // From the start of the standard error (a sanitizer may add its report after it).
        EXPECT_EQ(run.err.rfind("vandrel-sim: the drill did not complete within --max-seconds 12 of simulated time (2 of 50 "
                                "shots counted)\n", 0),
                  0u)
            << run.err;
    }
    ASSERT_NO_FATAL_FAILURE(expectTraceOfJsonLines(dir + "/t.jsonl"));
    const json summary = json::parse(readFile(dir + "/o/summary.json"));
    EXPECT_EQ(summary["end"], "timed_out");
    EXPECT_EQ(readFile(dir + "/hud.png").substr(0, 4), "\x89PNG");
    if (closed != 1) {
        EXPECT_NE(run.out.find("shot  2/50"), std::string::npos);
    }
    EXPECT_EQ(testkit::filesIn(dir), (std::set<std::string>{"hud.png", "o", "t.jsonl"}));
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedStream, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(info.param == 0 ? "stdin" : info.param == 1 ? "stdout" : "stderr"); });

// -------------------------------------------------------------- links

// Through a link, the file the link names is written (made if need be) and
// the link stays: relative and absolute links, a chain, and one inside the
// --out folder.
TEST(Links, AnOutputThroughALinkWritesTheFileItNamesAndTheLinkStays) {
    const std::string dir = freshDir("links");
    fs::create_directories(dir + "/traces");
    fs::create_directories(dir + "/pictures");
    fs::create_directories(dir + "/made");
    fs::create_directories(dir + "/o");
    fs::create_symlink("traces/t.jsonl", dir + "/trace-link");                 // relative, file not made yet
    fs::create_symlink(dir + "/pictures/hud.png", dir + "/hud-link");          // absolute, file not made yet
    fs::create_symlink("hud-link", dir + "/chain-link");                       // a chain ending there too
    fs::create_symlink("../made/summary.json", dir + "/o/summary.json");       // inside --out
    writeFile(dir + "/pictures/page.png", "an earlier picture");
    fs::create_symlink("pictures/page.png", dir + "/page-link");               // to a file that exists

    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--quiet", "--seed", "1", "--max-seconds", "3", "--trace", "trace-link",
                                                            "--hud-png", "chain-link", "--settings-png", "page-link", "--out", "o"},
                                         {.workingDir = dir});
    ASSERT_EQ(run.exitCode, 1) << run.err;
    for (const auto& [link, names] : std::vector<std::pair<std::string, std::string>>{
             {"trace-link", "traces/t.jsonl"}, {"hud-link", dir + "/pictures/hud.png"}, {"chain-link", "hud-link"},
             {"o/summary.json", "../made/summary.json"}, {"page-link", "pictures/page.png"}}) {
        EXPECT_TRUE(fs::is_symlink(dir + "/" + link)) << link;
        EXPECT_EQ(fs::read_symlink(dir + "/" + link).string(), names) << link;
    }
    expectTraceOfJsonLines(dir + "/traces/t.jsonl");
    EXPECT_EQ(readFile(dir + "/pictures/hud.png").substr(0, 4), "\x89PNG");
    EXPECT_EQ(readFile(dir + "/pictures/page.png").substr(0, 4), "\x89PNG");
    EXPECT_EQ(json::parse(readFile(dir + "/made/summary.json"))["end"], "timed_out");
    for (const char* folder : {"", "/traces", "/pictures", "/made", "/o"}) {
        for (const auto& name : testkit::filesIn(dir + folder)) EXPECT_NE(name.front(), '.') << folder << "/" << name;
    }
}

// ---------------------------------------------------------- long names

// The longest name the file system takes (255 bytes here) works for every
// output, and so does a folder of that name for --out.
TEST(LongNames, EveryNameTheFileSystemTakesWorksForEveryOutput) {
    const std::string dir = freshDir("long");
    const auto named = [](std::size_t length, const std::string& ending) {
        return std::string(length - ending.size(), 'n') + ending;
    };
    const std::string trace = named(255, ".jsonl"), hud = named(250, ".png"), page = named(255, ".png"), out = named(255, ""),
                      replay = named(254, ".html");
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--quiet", "--seed", "2", "--max-seconds", "3", "--trace", trace,
                                                            "--hud-png", hud, "--settings-png", page, "--out", out, "--replay", replay},
                                         {.workingDir = dir});
    ASSERT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("did not complete within --max-seconds 3"), std::string::npos) << run.err;
    EXPECT_EQ(testkit::filesIn(dir), (std::set<std::string>{trace, hud, page, out, replay}));
    EXPECT_EQ(testkit::filesIn(dir + "/" + out), (std::set<std::string>{"shot-map.svg", "summary.json"}));
    expectTraceOfJsonLines(dir + "/" + trace);
}

// ------------------------------------------------------------ killed runs

// A run killed outright leaves no temporary file: until the commit the
// outputs have no name. Only its lock files stay, which nobody holds any
// more (tests/sim/output_locks_test.cpp: they block nothing).
TEST(KilledRun, LeavesNoTemporaryFileBehind) {
    const std::string dir = freshDir("killed");
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--seed", "1", "--trace", dir + "/t.jsonl", "--out", dir + "/o",
                                                            "--hud-png", dir + "/hud.png"},
                                         {.signal = SIGKILL, .signalWhenOut = "shot  2/50"});
    EXPECT_EQ(run.exitCode, 128 + SIGKILL);
    EXPECT_EQ(testkit::filesIn(dir), (std::set<std::string>{".hud.png.lock", ".t.jsonl.lock", "o"}));
    EXPECT_EQ(testkit::filesIn(dir + "/o"), (std::set<std::string>{".shot-map.svg.lock", ".summary.json.lock"}));
    for (const char* lock : {"/.t.jsonl.lock", "/.hud.png.lock", "/o/.summary.json.lock"}) {
        EXPECT_EQ(std::filesystem::file_size(dir + lock), 0u) << lock << ": a lock file holds nothing";
    }
}

// Where temporary files do have names (file systems without unnamed files),
// a killed run's are recognised by the next run writing there, and removed;
// those of a process that still runs, and files that only look alike, stay.
TEST(KilledRun, TheNextRunRemovesTheNamedLeftoversOfARunThatIsGone) {
    const std::string dir = freshDir("leftovers");
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string goneName = ".vandrel-" + std::to_string(gone) + "-0.tmp";
    const std::string runningName = ".vandrel-" + std::to_string(::getpid()) + "-3.tmp";
    const std::set<std::string> kept{runningName, ".vandrel-notes.tmp", ".vandrel-12x-0.tmp", ".t.jsonl.tmp-1-2-3"};
    writeFile(dir + "/" + goneName, "a partial trace");
    for (const auto& name : kept) writeFile(dir + "/" + name, "not a leftover to remove");

    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--quiet", "--max-seconds", "1", "--trace", dir + "/t.jsonl"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::set<std::string> expected = kept;
    expected.insert("t.jsonl");
    EXPECT_EQ(testkit::filesIn(dir), expected);
}

// ------------------------------------------------- refused and early ends

struct RefusedRun {
    const char* name;
    std::vector<std::string> args;  // besides --out
    int exitCode;
    const char* message;
    friend std::ostream& operator<<(std::ostream& out, const RefusedRun& c) { return out << c.name; }
};

class RefusedRuns : public ::testing::TestWithParam<RefusedRun> {};

TEST_P(RefusedRuns, MakeNoFolder) {
    const RefusedRun& c = GetParam();
    const std::string dir = freshDir("refused");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--quiet", "--out", dir + "/new/deeper"});
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, args, {.workingDir = dir});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(testkit::filesIn(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RefusedRuns,
    ::testing::Values(RefusedRun{"refused_command", {"--exec", "bogus"}, 2, "Unknown command: \"bogus\""},
                      RefusedRun{"refused_value", {"--exec", "vandrel_difficulty hard"}, 2, "\"hard\" is not a number"},
                      RefusedRun{"colliding_outputs", {"--trace", "x.png", "--hud-png", "./x.png"}, 2, "name the same file"},
                      RefusedRun{"plugin_missing", {"--plugin", "./none.so"}, 1, "cannot open plugin library './none.so'"},
                      RefusedRun{"bad_option", {"--frame-hz", "fast"}, 2, "--frame-hz: \"fast\" is not a finite number"}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnwritableOutput {
    const char* name;
    std::vector<std::string> args;
    const char* message;
    friend std::ostream& operator<<(std::ostream& out, const UnwritableOutput& c) { return out << c.name; }
};

class UnwritableOutputs : public ::testing::TestWithParam<UnwritableOutput> {};

// /proc takes no new file, whoever asks (even root): a target there cannot
// be written, and that is known before the drill, not minutes later.
TEST_P(UnwritableOutputs, AreReportedBeforeTheDrillStarts) {
    const UnwritableOutput& c = GetParam();
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, c.args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("SPEED =="), std::string::npos) << "the drill ran:\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, UnwritableOutputs,
    ::testing::Values(UnwritableOutput{"hud_png", {"--hud-png", "/proc/vandrel-hud.png"}, "--hud-png: cannot write '/proc/vandrel-hud.png'"},
                      UnwritableOutput{"settings_png", {"--settings-png", "/proc/vandrel-page.png"},
                                       "--settings-png: cannot write '/proc/vandrel-page.png'"},
                      UnwritableOutput{"out_folder", {"--out", "/proc/vandrel-out"}, "--out: cannot make the folder '/proc/vandrel-out'"}),
    [](const auto& info) { return std::string(info.param.name); });

// --------------------------------------------------------- the trace limit

struct TraceLimit {
    const char* typed;
    std::uint64_t bytes;
};

TEST(TraceLimit, IsTheNearestByteAndTheMessageRepeatsWhatWasTyped) {
    for (const TraceLimit& c : {TraceLimit{"1.005", 1'005'000}, TraceLimit{"0.0015", 1'500}, TraceLimit{"2.5e-1", 250'000},
                                TraceLimit{"0.0070001", 7'000}}) {
        SCOPED_TRACE(c.typed);
        const std::string dir = freshDir("limit");
        const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--quiet", "--trace-limit", c.typed, "--trace", dir + "/t.jsonl"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("limit of " + std::to_string(c.bytes) + " bytes (--trace-limit " + c.typed + " MB)"),
                  std::string::npos)
            << run.err;
        EXPECT_LE(fs::file_size(dir + "/t.jsonl"), c.bytes);
        EXPECT_GT(fs::file_size(dir + "/t.jsonl") + 2000, c.bytes) << "cut far below its limit";
    }
}

// ------------------------------------------------- recordings to play again

// A played run is refused well within this however its recording is made:
// one that waits on a pipe, or reads a stream that never ends, fails here
// rather than blocking the suite.
constexpr std::chrono::seconds kHangGuard{60};

// Far less than a recording of a gigabyte, read whole, would take; the
// program itself maps some 60 MB. AddressSanitizer maps terabytes of
// shadow, so its build runs without the limit.
#if defined(__SANITIZE_ADDRESS__)
#  define VANDREL_NO_MEMORY_LIMIT 1
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define VANDREL_NO_MEMORY_LIMIT 1
#  endif
#endif
#if defined(VANDREL_NO_MEMORY_LIMIT)
constexpr std::optional<std::uint64_t> kMemoryLimit;
#else
constexpr std::optional<std::uint64_t> kMemoryLimit = std::uint64_t{256} << 20;
#endif

constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;

// A short run's trace, whole: to cut, edit, or take the session line of.
std::string shortRecording() {
    const std::string path = freshDir("short") + "/short.jsonl";
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--seed", "3", "--max-seconds", "2", "--quiet", "--trace", path});
    EXPECT_EQ(run.exitCode, 1) << run.err;  // its drill did not complete in the time given
    return readFile(path);
}

// A file of `head`, then NUL bytes up to `size` (unwritten, so they take no
// disk): one line that goes on for a gigabyte.
void writeLongLine(const std::string& path, const std::string& head, std::uint64_t size) {
    writeFile(path, head);
    std::filesystem::resize_file(path, size);
}

// Writes into a pipe for as long as it lives, as fast as the pipe takes it.
class EndlessWriter {
public:
    explicit EndlessWriter(int fd) : fd_(fd) {
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
        thread_ = std::thread([this] {
            const std::string lines(4096, '\n');
            while (!stop_) {
                if (::write(fd_, lines.data(), lines.size()) < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~EndlessWriter() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

private:
    int fd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What a case leaves running while the program reads: writers and pipes.
struct Leftovers {
    std::vector<std::unique_ptr<EndlessWriter>> writers;
    std::vector<int> fds;
    ~Leftovers() {
        writers.clear();
        for (int fd : fds) ::close(fd);
    }
};

struct HostileRecording {
    const char* name;
    // Makes it in `dir`; the path --inputs is given.
    std::function<std::string(const std::string& dir, const std::string& recording, Leftovers& left)> make;
    const char* said;
};

std::string edited(std::string trace) {
    // A drive line's input made no hex digit: edited, and a line that does
    // not read, which is told as the edit.
    const std::size_t drive = trace.find("\"sim\":\"drive\",\"input\":\"");
    trace[drive + 24] = 'z';
    return trace;
}

const HostileRecording kHostileRecordings[] = {
    {"missing", [](const std::string& dir, const std::string&, Leftovers&) { return dir + "/none.jsonl"; },
     "there is no such file"},
    {"a folder",
     [](const std::string& dir, const std::string&, Leftovers&) {
         std::filesystem::create_directory(dir + "/played.jsonl");
         return dir + "/played.jsonl";
     },
     "it is a folder"},
    {"a FIFO with no writer",
     [](const std::string& dir, const std::string&, Leftovers&) {
         ::mkfifo((dir + "/played.jsonl").c_str(), 0600);
         return dir + "/played.jsonl";
     },
     "it is a pipe, not a file"},
    {"a FIFO with a writer that never stops",
     [](const std::string& dir, const std::string&, Leftovers& left) {
         ::mkfifo((dir + "/played.jsonl").c_str(), 0600);
         left.writers.push_back(std::make_unique<EndlessWriter>(::open((dir + "/played.jsonl").c_str(), O_RDWR)));
         return dir + "/played.jsonl";
     },
     "it is a pipe, not a file"},
    {"a pipe, as <(zcat played.jsonl.gz) gives",
     [](const std::string&, const std::string&, Leftovers& left) {
         int ends[2] = {-1, -1};
         EXPECT_EQ(::pipe(ends), 0);  // inherited by the program
         left.fds.push_back(ends[0]);
         left.writers.push_back(std::make_unique<EndlessWriter>(ends[1]));
         return "/dev/fd/" + std::to_string(ends[0]);
     },
     "it is a pipe, not a file"},
    {"an endless stream", [](const std::string&, const std::string&, Leftovers&) { return std::string("/dev/zero"); },
     "it is a device"},
    {"one line of a gigabyte",
     [](const std::string& dir, const std::string&, Leftovers&) {
         writeLongLine(dir + "/played.jsonl", "{\"session\":{\"exec\":\"", kGigabyte);
         return dir + "/played.jsonl";
     },
     "it is not a vandrel-sim trace: its first line runs past 16 MiB"},
    {"a typed line of a gigabyte",
     [](const std::string& dir, const std::string& recording, Leftovers&) {
         const std::string session = recording.substr(0, recording.find('\n') + 1);
         writeLongLine(dir + "/played.jsonl", session + "{\"t\":1767225600000,\"sim\":\"typed\",\"line\":\"", kGigabyte);
         return dir + "/played.jsonl";
     },
     "line 2 (typed) runs past 16 MiB"},
    {"cut short",
     [](const std::string& dir, const std::string& recording, Leftovers&) {
         writeFile(dir + "/played.jsonl", recording.substr(0, recording.size() / 2));
         return dir + "/played.jsonl";
     },
     "it was cut short"},
    {"edited, and a line that does not read",
     [](const std::string& dir, const std::string& recording, Leftovers&) {
         writeFile(dir + "/played.jsonl", edited(recording));
         return dir + "/played.jsonl";
     },
     "it was edited"},
};

// Each refused at once with exit code 2 and what is wrong with it, before
// anything is written, in bounded memory.
TEST(HostileRecordings, AreRefusedAtOnceSayingWhatIsWrong) {
    const std::string recording = shortRecording();
    for (const HostileRecording& c : kHostileRecordings) {
        SCOPED_TRACE(c.name);
        const std::string dir = freshDir("recording");
        const std::string out = freshDir("out");
        Leftovers left;
        const std::string path = c.make(dir, recording, left);
        const ProgramResult run =
            runProgram(VANDREL_SIM_PATH, {"--inputs", path, "--quiet", "--trace", out + "/again.jsonl", "--out", out + "/o"},
                       {.memoryLimit = kMemoryLimit, .watchdog = kHangGuard});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("cannot be played again: " + std::string(c.said)), std::string::npos) << run.err;
        EXPECT_TRUE(filesIn(out).empty());
    }
}

// A plugin's text reaches the trace whole, so a call's line has no bound: a
// log line longer than any line the reader holds is passed over unheld, and
// the run plays again to the byte.
TEST(HostileRecordings, ACallLineLongerThanAnyHeldLineIsPlayedAgain) {
    const std::string dir = freshDir("long-call");
    const ProgramResult recorded = runProgram(
        VANDREL_SIM_PATH, {"--plugin", FAKE_FLOOD_PLUGIN, "--exec",
                           "flood_texts 0; flood_log_lines 1; flood_log_bytes 17000000; flood_new_cvars 0; beginVandrel",
                           "--frame-hz", "20", "--max-seconds", "0.1", "--quiet", "--trace", dir + "/played.jsonl"});
    ASSERT_EQ(recorded.exitCode, 1) << recorded.err;  // no drill: it never completes
    ASSERT_GT(std::filesystem::file_size(dir + "/played.jsonl"), std::uint64_t{17'000'000});
    const ProgramResult played = runProgram(
        VANDREL_SIM_PATH, {"--plugin", FAKE_FLOOD_PLUGIN, "--inputs", dir + "/played.jsonl", "--quiet", "--trace", dir + "/again.jsonl"},
        {.memoryLimit = kMemoryLimit, .watchdog = kHangGuard});
    EXPECT_NE(played.exitCode, 2) << played.err;
    EXPECT_TRUE(readFile(dir + "/again.jsonl") == readFile(dir + "/played.jsonl")) << "the trace played again differs";
}

}  // namespace
