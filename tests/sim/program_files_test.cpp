// What the program does with hostile inputs and outputs: plugin files that
// are not libraries or are cut short, output paths that are not files or
// collide, a full disk, a full or closed standard output, signals, the trace
// limit. Each case checks the exit code, the message and what is on disk.
#include <gtest/gtest.h>

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "kit/program.h"
#include "kit/trace_file.h"

namespace {

using namespace testkit;

namespace fs = std::filesystem;
using nlohmann::json;

// Planted at output paths before a run and compared afterwards: a file that still holds these 16
// bytes was not replaced, truncated or appended to. The shell script of the last test prints the
// same text, so the two must change together.
constexpr const char* kEarlier = "an earlier file\n";

// Every line whole and readable, the file ending on a newline.
void expectWholeLines(const std::string& path) {
    // An ASSERT here returns from this helper alone, and the calling test goes on with its next
    // line. The check for an empty file has to come first, because back() on an empty string is
    // undefined.
    const std::string text = readFile(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    for (const auto& line : readTrace(path)) {
        // The raw line goes into the message, so a torn line can be read from the failure. The
        // first bad line ends the loop.
        ASSERT_NE(line.kind, TraceLine::Kind::Unknown) << line.raw;
        // A line of a known kind must also parse as JSON. A parse error becomes a failure that
        // shows the line, instead of an exception that ends the test.
        ASSERT_NO_THROW(line.json()) << line.raw;
    }
}

std::string pluginBytes() { return readFile(VANDREL_PLUGIN_PATH); }

// The real library with its ELF header changed by `edit`, cut to `size`.
std::string editedPlugin(const std::function<void(Elf64_Ehdr&)>& edit, std::size_t size) {
    // The bytes are a copy in memory, so the built library keeps its header whatever the edit
    // does.
    std::string bytes = pluginBytes();
    Elf64_Ehdr header;
    // The header is copied out and back with memcpy because a char buffer need not be aligned for
    // Elf64_Ehdr, nor may it be read through a cast pointer. This takes for granted that the
    // library holds at least one whole header of 64 bytes.
    std::memcpy(&header, bytes.data(), sizeof header);
    edit(header);
    std::memcpy(bytes.data(), &header, sizeof header);
    // The cut comes after the edit, so the header that remains describes the full library while
    // the bytes stop at `size`. A size past the end does no harm: substr then gives the whole
    // library, header edit included.
    return bytes.substr(0, size);
}

// ------------------------------------------------------------ the plugin

struct HostilePlugin {
    // Becomes part of the test's name, so it must be unique in the list and made of letters,
    // digits and underscores, which is what GoogleTest accepts there.
    const char* name;
    // Gets the scratch folder of the test and may put a file, folder or FIFO in it. It may also
    // ignore the folder and name something outside, as the device case does.
    std::function<std::string(const std::string& dir)> make;  // returns the --plugin path
    // Looked for anywhere in the standard error, so a part of the message is enough. Some of these
    // are the words of glibc's dynamic linker, such as "file too short" and "invalid ELF header",
    // and depend on that library.
    const char* message;
    // GoogleTest prints the parameter of a failed case through this operator; without it the
    // report would show the raw bytes of the struct.
    friend std::ostream& operator<<(std::ostream& out, const HostilePlugin& c) { return out << c.name; }
};

// The file name is fixed, so a second call for the same folder replaces the first file.
std::string fileOf(const std::string& dir, const std::string& bytes) {
    writeFile(dir + "/plugin.so", bytes);
    return dir + "/plugin.so";
}

// Adds nothing to the GoogleTest base but the parameter type, which ties the TEST_P below to its
// list of cases.
class HostilePlugins : public ::testing::TestWithParam<HostilePlugin> {};

// Each case gets a fresh folder with an unusable plugin and an earlier trace in it, then a run
// that asks for a trace and a summary folder. The plugin has to be refused before either output is
// opened, which the checks on the disk show.
TEST_P(HostilePlugins, AreRefusedWithExitOneAndTouchNoOutput) {
    const HostilePlugin& c = GetParam();
    const std::string dir = freshDir("plugin");
    const std::string plugin = c.make(dir);
    writeFile(dir + "/trace.jsonl", kEarlier);
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--quiet", "--plugin", plugin, "--trace", dir + "/trace.jsonl", "--out", dir + "/out"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The path must appear exactly as it was given to --plugin; the reason that follows it is
    // checked on its own below.
    EXPECT_NE(run.err.find("vandrel-sim: cannot open plugin library '" + plugin + "': "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(readFile(dir + "/trace.jsonl"), kEarlier);
    EXPECT_FALSE(fs::exists(dir + "/out/summary.json"));
    // A leading dot is how a leftover temporary file would be recognised here, so this check
    // depends on the program naming its temporary files that way.
    for (const auto& name : filesIn(dir)) EXPECT_NE(name.front(), '.') << "a temporary file was left: " << name;
    EXPECT_FALSE(fs::exists(dir + "/out")) << "a run whose plugin did not load makes no folder";
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostilePlugins,
    ::testing::Values(
        HostilePlugin{"missing", [](const std::string& dir) { return dir + "/nothing.so"; }, "No such file or directory"},
        HostilePlugin{"folder",
                      [](const std::string& dir) {
                          fs::create_directory(dir + "/lib.so");
                          return dir + "/lib.so";
                      },
                      "it is a folder, not a regular file"},
        HostilePlugin{"fifo",
                      [](const std::string& dir) {
                          ::mkfifo((dir + "/lib.so").c_str(), 0600);
                          // Opening a FIFO for reading blocks until someone opens it for writing,
                          // and nobody does here. The program must therefore look at the file type
                          // before it opens the path, or this case would hang.
                          return dir + "/lib.so";
                      },
                      "it is a FIFO, not a regular file"},
        HostilePlugin{"device", [](const std::string&) { return std::string("/dev/zero"); }, "it is a device"},
        HostilePlugin{"empty", [](const std::string& dir) { return fileOf(dir, ""); }, "file too short"},
        HostilePlugin{"text",
                      [](const std::string& dir) {
                          // Twenty lines of 21 characters make 420 bytes, well over the 64 of an
                          // ELF header, so the file is refused for its content and not for being
                          // too short.
                          std::string text;
                          for (int i = 0; i < 20; ++i) text += "not a library at all\n";
                          return fileOf(dir, text);
                      },
                      "invalid ELF header"},
        HostilePlugin{"elf_header_only", [](const std::string& dir) { return fileOf(dir, pluginBytes().substr(0, 40)); },
                      "shorter than its ELF header"},
        HostilePlugin{"cut_at_4096", [](const std::string& dir) { return fileOf(dir, pluginBytes().substr(0, 4096)); },
                      "shorter than its section headers say"},
        HostilePlugin{"cut_in_half",
                      [](const std::string& dir) {
                          // Linkers usually put the section header table near the end of the file,
                          // so half of the library keeps a header whose e_shoff points past the
                          // last byte.
                          const std::string bytes = pluginBytes();
                          return fileOf(dir, bytes.substr(0, bytes.size() / 2));
                      },
                      "shorter than its section headers say"},
        // Without section headers the segments are what would be mapped
        // past the end (SIGBUS at the first touch).
        HostilePlugin{"segments_past_the_end",
                      [](const std::string& dir) {
                          return fileOf(dir, editedPlugin(
                                                 [](Elf64_Ehdr& h) {
                                                     // In ELF an e_shoff of 0 means that there is no
                                                     // section header table. With the count cleared too,
                                                     // the check on section headers has nothing to
                                                     // compare, and only the segments can show that 4096
                                                     // bytes are too few.
                                                     h.e_shoff = 0;
                                                     h.e_shnum = 0;
                                                 },
                                                 4096));
                      },
                      "shorter than its segments say"},
        HostilePlugin{"program_headers_past_the_end",
                      [](const std::string& dir) {
                          // This offset lies 256 bytes below 2^63. A table of five 56-byte program
                          // headers is 280 bytes long and would end beyond 2^63, so offset plus
                          // size does not fit a signed 64-bit number. The refusal must hold for
                          // such values as well as for offsets slightly past the end.
                          return fileOf(dir, editedPlugin([](Elf64_Ehdr& h) { h.e_phoff = 0x7fffffffffffff00; }, 1 << 20));
                      },
                      "shorter than its program headers say"}),
    [](const auto& info) { return std::string(info.param.name); });

// A bare name is a file in the current folder, as any other path; the
// library search path is never asked.
TEST(PluginPath, ABareNameIsTheFileInTheCurrentFolder) {
    const std::string dir = freshDir("here");
    const std::string elsewhere = freshDir("elsewhere");
    // Each folder holds a library under a different name, so a name that loads tells which folder
    // it was taken from.
    writeFile(dir + "/Vandrel.so", pluginBytes());
    writeFile(elsewhere + "/Other.so", pluginBytes());

    const ProgramResult here = runProgram(VANDREL_SIM_PATH, {"--quiet", "--plugin", "Vandrel.so", "--max-seconds", "1"}, {.workingDir = dir});
    // Exit code 1 is expected although the plugin loads: one simulated second is too short for a
    // drill. The message about --max-seconds is the proof that the run got past loading, and the
    // short limit keeps the test quick.
    EXPECT_EQ(here.exitCode, 1) << here.err;
    EXPECT_NE(here.err.find("did not complete within --max-seconds 1"), std::string::npos) << here.err;

    // Given a name without a slash, dlopen searches LD_LIBRARY_PATH and would find Other.so in the
    // second folder. The run must fail all the same, because the working folder has no such file.
    const ProgramResult searched = runProgram(VANDREL_SIM_PATH, {"--quiet", "--plugin", "Other.so", "--max-seconds", "1"},
                                          {.workingDir = dir, .environment = {{"LD_LIBRARY_PATH", elsewhere}}});
    EXPECT_EQ(searched.exitCode, 1);
    EXPECT_EQ(searched.err, "vandrel-sim: cannot open plugin library 'Other.so': No such file or directory\n");
}

// ----------------------------------------------------------- the outputs

struct BadOutput {
    const char* name;
    // Called once the common files are in the folder, so a case can link to them or add its own.
    // Relative paths in the result count from that folder, which is the program's working
    // directory.
    std::function<std::vector<std::string>(const std::string& dir)> args;
    // In the cases below, 2 stands for options that clash with each other, such as two outputs or
    // an output and the plugin reaching one file, and 1 for a path that cannot be used as it is on
    // the disk.
    int exitCode;
    const char* message;
    friend std::ostream& operator<<(std::ostream& out, const BadOutput& c) { return out << c.name; }
};

class BadOutputs : public ::testing::TestWithParam<BadOutput> {};

// Refused before the run, so nothing is written: the earlier files in the
// folder (a trace, a picture, a copy of the plugin) keep their bytes, and a
// FIFO never blocks the program.
TEST_P(BadOutputs, AreRefusedBeforeAnythingIsWritten) {
    const BadOutput& c = GetParam();
    const std::string dir = freshDir("outputs");
    writeFile(dir + "/trace.jsonl", kEarlier);
    writeFile(dir + "/picture.png", kEarlier);
    writeFile(dir + "/Vandrel.so", pluginBytes());
    fs::create_directory(dir + "/o");
    writeFile(dir + "/o/summary.json", kEarlier);
    ::mkfifo((dir + "/fifo").c_str(), 0600);
    // A second path to the trace that can be recognised by following the link.
    fs::create_symlink(dir + "/trace.jsonl", dir + "/link.jsonl");
    // A second name for the picture's own file. There is no link to follow, and the two resolved
    // paths differ, so only the identity of the file itself shows that they are one.
    fs::create_hard_link(dir + "/picture.png", dir + "/hard.png");
    // Must come before the listing below: several cases create links or folders while they build
    // their arguments, and those would otherwise count as written by the program.
    std::vector<std::string> args = c.args(dir);
    const std::set<std::string> before = filesIn(dir);

    args.push_back("--quiet");
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, args, {.workingDir = dir});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << "the run started";

    // This compares names only, which would miss a file rewritten in place; the content checks
    // that follow cover that.
    EXPECT_EQ(filesIn(dir), before);
    EXPECT_EQ(readFile(dir + "/trace.jsonl"), kEarlier);
    EXPECT_EQ(readFile(dir + "/picture.png"), kEarlier);
    EXPECT_EQ(readFile(dir + "/o/summary.json"), kEarlier);
    // The summary folder is listed by itself, so that a shot map or a temporary file put beside
    // the summary shows up.
    EXPECT_EQ(filesIn(dir + "/o"), std::set<std::string>{"summary.json"});
    // Several cases name the plugin as an output, and writing there would destroy the library the
    // run is about to load.
    EXPECT_EQ(readFile(dir + "/Vandrel.so"), pluginBytes());
}

// The first cases let two options reach one file by ever less obvious routes: the same text, dot
// segments, relative against absolute, then links. The others name something that is not a regular
// file or has no folder to go in. The last case also requires that a newline in a path is printed
// as a backslash and an n, which keeps the message on one line.
INSTANTIATE_TEST_SUITE_P(
    Paths, BadOutputs,
    ::testing::Values(
        BadOutput{"trace_is_the_plugin",
                  [](const std::string&) { return std::vector<std::string>{"--trace", "./Vandrel.so", "--plugin", "./Vandrel.so"}; },
                  2, "--trace: './Vandrel.so' is the plugin library that --plugin loads"},
        BadOutput{"picture_is_the_plugin_by_another_path",
                  [](const std::string& dir) {
                      // The path goes into the folder o and back out, and the plugin is given
                      // relative to the working folder, so comparing the two texts would find no
                      // clash.
                      return std::vector<std::string>{"--hud-png", dir + "/o/../Vandrel.so", "--plugin", "Vandrel.so"};
                  },
                  2, "is the plugin library that --plugin loads"},
        BadOutput{"trace_and_picture_same_file",
                  [](const std::string&) { return std::vector<std::string>{"--trace", "x", "--hud-png", "x"}; }, 2,
                  "--trace and --hud-png name the same file 'x'"},
        BadOutput{"trace_and_picture_same_file_by_relative_and_absolute_path",
                  [](const std::string& dir) {
                      return std::vector<std::string>{"--trace", "picture.png", "--settings-png", dir + "/./picture.png"};
                  },
                  2, "--trace and --settings-png name the same file"},
        BadOutput{"trace_is_the_summary",
                  [](const std::string&) { return std::vector<std::string>{"--out", "o", "--trace", "o/summary.json"}; }, 2,
                  "--trace and --out name the same file 'o/summary.json'"},
        BadOutput{"picture_is_the_shot_map",
                  [](const std::string&) { return std::vector<std::string>{"--out", "new", "--hud-png", "new/shot-map.svg"}; },
                  2, "--out and --hud-png name the same file"},
        BadOutput{"symbolic_link_to_the_trace",
                  [](const std::string&) {
                      return std::vector<std::string>{"--trace", "trace.jsonl", "--hud-png", "link.jsonl"};
                  },
                  2, "--trace and --hud-png name the same file"},
        BadOutput{"hard_link_to_the_picture",
                  [](const std::string&) {
                      return std::vector<std::string>{"--settings-png", "picture.png", "--hud-png", "hard.png"};
                  },
                  2, "--settings-png and --hud-png name the same file"},
        BadOutput{"link_whose_file_is_not_made_yet_and_that_file",
                  [](const std::string& dir) {
                      // The target is relative to the link's own folder, and neither name leads to
                      // an existing file. There is no file identity to compare, so the link's
                      // target has to be worked out as a path; the message then names later.jsonl,
                      // not the link.
                      fs::create_symlink("later.jsonl", dir + "/dangling.jsonl");
                      return std::vector<std::string>{"--trace", "dangling.jsonl", "--hud-png", "later.jsonl"};
                  },
                  2, "--trace and --hud-png name the same file 'later.jsonl'"},
        BadOutput{"link_loop",
                  [](const std::string& dir) {
                      // Each link names the other, so following them never reaches a file. A
                      // symbolic link can be made before its target exists, which lets the first
                      // one be created.
                      fs::create_symlink("loop-b", dir + "/loop-a");
                      fs::create_symlink("loop-a", dir + "/loop-b");
                      return std::vector<std::string>{"--trace", "loop-a"};
                  },
                  1, "--trace: cannot use 'loop-a': its symbolic links loop"},
        BadOutput{"trace_is_a_fifo", [](const std::string&) { return std::vector<std::string>{"--trace", "fifo"}; }, 1,
                  "--trace: 'fifo' is a FIFO, not a regular file"},
        BadOutput{"trace_is_a_folder", [](const std::string&) { return std::vector<std::string>{"--trace", "o"}; }, 1,
                  "--trace: 'o' is a folder, not a regular file"},
        BadOutput{"trace_is_a_device", [](const std::string&) { return std::vector<std::string>{"--trace", "/dev/full"}; },
                  1, "--trace: '/dev/full' is a device, not a regular file"},
        BadOutput{"hud_png_is_a_device",
                  [](const std::string&) { return std::vector<std::string>{"--hud-png", "/dev/full"}; }, 1,
                  "--hud-png: '/dev/full' is a device"},
        BadOutput{"replay_is_the_trace",
                  [](const std::string&) { return std::vector<std::string>{"--trace", "r.html", "--replay", "./r.html"}; }, 2,
                  "--trace and --replay name the same file"},
        BadOutput{"replay_is_the_plugin",
                  [](const std::string&) { return std::vector<std::string>{"--replay", "Vandrel.so", "--plugin", "./Vandrel.so"}; },
                  2, "--replay: 'Vandrel.so' is the plugin library that --plugin loads"},
        BadOutput{"replay_is_a_summary",
                  [](const std::string&) { return std::vector<std::string>{"--out", "o", "--replay", "o/summary.json"}; }, 2,
                  "--out and --replay name the same file 'o/summary.json'"},
        BadOutput{"replay_is_a_folder", [](const std::string&) { return std::vector<std::string>{"--replay", "o"}; }, 1,
                  "--replay: 'o' is a folder, not a regular file"},
        BadOutput{"replay_is_a_fifo", [](const std::string&) { return std::vector<std::string>{"--replay", "fifo"}; }, 1,
                  "--replay: 'fifo' is a FIFO, not a regular file"},
        BadOutput{"replay_in_a_missing_folder",
                  [](const std::string&) { return std::vector<std::string>{"--replay", "none/replay.html"}; }, 1,
                  "--replay: cannot write 'none/replay.html': the folder 'none' does not exist"},
        BadOutput{"settings_png_is_a_device",
                  [](const std::string&) { return std::vector<std::string>{"--settings-png", "/dev/full"}; }, 1,
                  "--settings-png: '/dev/full' is a device"},
        BadOutput{"summary_is_a_fifo",
                  [](const std::string& dir) {
                      // The folder o already has a regular summary.json, so this case needs a
                      // folder of its own. The option names only the folder; the refusal must come
                      // from looking at the files that would be written in it.
                      fs::create_directory(dir + "/f");
                      ::mkfifo((dir + "/f/summary.json").c_str(), 0600);
                      return std::vector<std::string>{"--out", "f"};
                  },
                  1, "--out: 'f/summary.json' is a FIFO"},
        BadOutput{"out_is_a_file", [](const std::string&) { return std::vector<std::string>{"--out", "trace.jsonl"}; }, 1,
                  "--out: 'trace.jsonl' exists and is not a folder"},
        BadOutput{"trace_in_a_missing_folder",
                  [](const std::string&) { return std::vector<std::string>{"--trace", "/nonexistent/trace.jsonl"}; }, 1,
                  "--trace: cannot write '/nonexistent/trace.jsonl': the folder '/nonexistent' does not exist"},
        BadOutput{"picture_in_a_missing_folder",
                  [](const std::string&) { return std::vector<std::string>{"--hud-png", "none/hud.png"}; }, 1,
                  "--hud-png: cannot write 'none/hud.png': the folder 'none' does not exist"},
        BadOutput{"path_with_a_newline",
                  [](const std::string&) { return std::vector<std::string>{"--trace", "no\nwhere/t.jsonl"}; }, 1,
                  "--trace: cannot write 'no\\nwhere/t.jsonl': the folder 'no\\nwhere' does not exist\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --------------------------------------------------------- a full disk

// RLIMIT_FSIZE makes every write past the limit fail (EFBIG), as a full disk
// does (ENOSPC), wherever the test runs.
TEST(FullDisk, ATraceThatCannotBeWrittenStopsTheRunAndLeavesTheEarlierTraceWhole) {
    const std::string dir = freshDir("disk");
    writeFile(dir + "/trace.jsonl", kEarlier);
    // The limit of 1 MiB applies to each file: the trace of this drill passes it, while the
    // summary and the shot map stay below it and must still be written.
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--quiet", "--seed", "2", "--trace", dir + "/trace.jsonl", "--out", dir},
                                     {.fileSizeLimit = 1 << 20});
    EXPECT_EQ(run.exitCode, 1);
    // Passing RLIMIT_FSIZE also raises SIGXFSZ, which ends a process by default. An ordinary exit
    // code with this message requires that the signal is ignored, so that the write returns EFBIG.
    EXPECT_NE(run.err.find("vandrel-sim: cannot write the trace file '" + dir + "/trace.jsonl': File too large\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readFile(dir + "/trace.jsonl"), kEarlier);
    const json summary = json::parse(readFile(dir + "/summary.json"));
    EXPECT_EQ(summary["end"], "interrupted");
    EXPECT_EQ(summary["stopped_by"], "trace write failure");
    // The exact set of names also rules out a half-written temporary trace left in the folder.
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"shot-map.svg", "summary.json", "trace.jsonl"}));
}

TEST(FullDisk, EachOutputThatCannotBeWrittenKeepsItsEarlierFileAndTheRunExitsOne) {
    const std::string dir = freshDir("disk");
    writeFile(dir + "/summary.json", kEarlier);
    writeFile(dir + "/shot-map.svg", kEarlier);
    writeFile(dir + "/hud.png", kEarlier);
    writeFile(dir + "/settings.png", kEarlier);
    writeFile(dir + "/replay.html", kEarlier);
    // Smaller than each of the five outputs, larger than the program's own
    // captured output.
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--quiet", "--seed", "2", "--out", dir, "--hud-png", dir + "/hud.png",
                                      "--settings-png", dir + "/settings.png", "--replay", dir + "/replay.html"},
                                     {.fileSizeLimit = 4096});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.find("Replay:"), std::string::npos) << "a replay not written is not offered";
    // All five messages are required, so a failed output must not keep the program from trying,
    // and reporting, the ones after it.
    for (const char* name : {"summary.json", "shot-map.svg", "hud.png", "settings.png", "replay.html"}) {
        EXPECT_NE(run.err.find("cannot write '" + dir + "/" + name + "': File too large"), std::string::npos)
            << name << "\n" << run.err;
        EXPECT_EQ(readFile(dir + "/" + name), kEarlier) << name;
    }
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"hud.png", "replay.html", "settings.png", "shot-map.svg", "summary.json"}));
}

// ------------------------------------------------- the standard output

// A full standard output is an output error; the drill is counted as it
// was played, and nothing is blamed on the plugin.
TEST(StandardOutput, WhenFullTheRunExitsOneAndTheDrillCountsStayRight) {
    // With console lines on, writing fails many times during the drill; with --quiet there is far
    // less to write. Both must end with the same single message and the same counts.
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "with console lines");
        const std::string dir = freshDir(quiet ? "quiet" : "loud");
        std::vector<std::string> args{"--seed", "4", "--out", dir};
        if (quiet) args.push_back("--quiet");
        // Every write to /dev/full fails with ENOSPC, so no real disk has to be filled.
        const ProgramResult run = runProgram(VANDREL_SIM_PATH, args, {.stdoutPath = "/dev/full"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "vandrel-sim: cannot write to the standard output: No space left on device\n");
        const json summary = json::parse(readFile(dir + "/summary.json"));
        // The failure shows in the exit code only: the summary must not call the drill
        // interrupted, since it was played to its end.
        EXPECT_EQ(summary["end"], "completed");
        EXPECT_EQ(summary["drills"][0]["totals"]["attempts"], 50);
        // The list of shots is counted apart from the total above, so a shot lost from either one
        // shows.
        EXPECT_EQ(summary["drills"][0]["shots"].size(), 50u);
    }
}

TEST(StandardOutput, AClosedPipeEndsTheRunAsSigpipeWithItsOutputsWhole) {
    const std::string dir = freshDir("pipe");
    const ProgramResult run =
        runProgram(VANDREL_SIM_PATH, {"--seed", "4", "--out", dir, "--trace", dir + "/trace.jsonl"}, {.stdoutClosedPipe = true});
    // The shell's convention for a death by signal: 128 plus 13, the number of SIGPIPE.
    EXPECT_EQ(run.exitCode, 141);
    // Console lines are on in this run, and the pipe has no reader from the start, so the first
    // line written already stops it, before simulated time has advanced by a tenth of a second.
    EXPECT_NE(run.err.find("vandrel-sim: interrupted by SIGPIPE after 0.0 s of simulated time\n"), std::string::npos)
        << run.err;
    const json summary = json::parse(readFile(dir + "/summary.json"));
    EXPECT_EQ(summary["end"], "interrupted");
    EXPECT_EQ(summary["stopped_by"], "SIGPIPE");
    expectWholeLines(dir + "/trace.jsonl");
}

// ------------------------------------------------------------- signals

struct StopSignal {
    // Used as it stands in the expected message, in the summary's stopped_by and in the test's
    // name, so it must be the signal's exact name.
    const char* name;
    int signal;
    // 128 plus the signal's number, as shells report it: SIGHUP is 1 and gives 129, SIGINT is 2
    // and gives 130, SIGTERM is 15 and gives 143.
    int exitCode;
    friend std::ostream& operator<<(std::ostream& out, const StopSignal& c) { return out << c.name; }
};

class Signals : public ::testing::TestWithParam<StopSignal> {};

// Paced to the wall clock, so the signal finds the drill under way.
TEST_P(Signals, EndTheRunWithTheirCodeAWholeTraceAndAnInterruptedSummary) {
    const StopSignal& c = GetParam();
    const std::string dir = freshDir("signal");
    // The signal waits for the line that announces the drill, so it cannot arrive before there is
    // one to interrupt. That line has to reach the standard output, which is why this run goes
    // without --quiet.
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--realtime", "--seed", "1", "--out", dir, "--trace", dir + "/trace.jsonl"},
                                     {.signal = c.signal, .signalWhenOut = "******Starting vandrel*******"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(std::string("vandrel-sim: interrupted by ") + c.name + " after "), std::string::npos) << run.err;
    const json summary = json::parse(readFile(dir + "/summary.json"));
    EXPECT_EQ(summary["end"], "interrupted");
    EXPECT_EQ(summary["stopped_by"], c.name);
    // Stops the test when the list is empty, because indexing a const json array past its end is
    // undefined.
    ASSERT_EQ(summary["drills"].size(), 1u);
    EXPECT_EQ(summary["drills"][0]["end"], "session ended");
    expectWholeLines(dir + "/trace.jsonl");
    // The plugin was unloaded cleanly after the last frame.
    const auto lines = readTrace(dir + "/trace.jsonl");
    // Keeps the name of the latest fired call while the trace is read in order. With no such call
    // in the trace it stays empty, and the comparison below fails.
    std::string lastFire;
    for (const auto& line : lines) {
        if (line.kind == TraceLine::Kind::Fire) lastFire = line.name;
    }
    EXPECT_EQ(lastFire, host::callName(host::Call::Unload));
}

INSTANTIATE_TEST_SUITE_P(Stop, Signals,
                         ::testing::Values(StopSignal{"SIGINT", SIGINT, 130}, StopSignal{"SIGTERM", SIGTERM, 143},
                                           StopSignal{"SIGHUP", SIGHUP, 129}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------- the trace

// Given through a symbolic link (as here), the trace replaces the file the
// link names and the link stays.
TEST(TraceLimit, ARunWhoseTraceReachesItsLimitStopsThereWithAWholeTrace) {
    const std::string dir = freshDir("limit");
    fs::create_directory(dir + "/real");
    writeFile(dir + "/real/trace.jsonl", kEarlier);
    fs::create_symlink(dir + "/real/trace.jsonl", dir + "/trace.jsonl");
    const ProgramResult run =
        runProgram(VANDREL_SIM_PATH, {"--quiet", "--seed", "1", "--trace-limit", "0.2", "--trace", dir + "/trace.jsonl", "--out", dir});
    EXPECT_EQ(run.exitCode, 1);
    // The option counts decimal megabytes: 0.2 MB is 0.2 times 1,000,000, or 200000 bytes.
    EXPECT_NE(run.err.find("vandrel-sim: the trace reached its limit of 200000 bytes (--trace-limit 0.2 MB) after "),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_symlink(dir + "/trace.jsonl"));
    // A temporary file for the trace could be made beside the file the link names, so the real
    // folder is the one to list.
    EXPECT_EQ(filesIn(dir + "/real"), std::set<std::string>{"trace.jsonl"});
    const auto size = fs::file_size(dir + "/real/trace.jsonl");
    EXPECT_LE(size, 200000u);
    // The run stops at the first line that would pass the limit, so the gap left is shorter than
    // that line. Allowing 1000 bytes holds as long as no trace line is longer than that.
    EXPECT_GT(size, 199000u) << "lines are short; the trace is cut at the last one that fits";
    expectWholeLines(dir + "/trace.jsonl");
    const json summary = json::parse(readFile(dir + "/summary.json"));
    EXPECT_EQ(summary["end"], "interrupted");
    EXPECT_EQ(summary["stopped_by"], "trace limit");
}

// A whole run with every output but the trace (which the tests above put in
// place): each is in place, whole, keeps the permissions of the file it
// replaced, and nothing temporary is left beside it.
TEST(Outputs, ACompletedRunPutsEveryOutputInPlaceAndLeavesNoTemporaryFile) {
    const std::string dir = freshDir("all");
    writeFile(dir + "/summary.json", kEarlier);
    // This is mode 0640. Under the common umask of 022 a newly made file would get 0644, so
    // permissions that were not carried over show as a difference.
    const auto permissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir + "/summary.json", permissions);
    const ProgramResult run = runProgram(VANDREL_SIM_PATH, {"--quiet", "--seed", "5", "--out", dir, "--hud-png", dir + "/hud.png",
                                      "--settings-png", dir + "/settings.png", "--replay", dir + "/replay.html"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Only messages of the program itself are ruled out, by their prefix; other text on the
    // standard error does not fail the test.
    EXPECT_EQ(run.err.find("vandrel-sim:"), std::string::npos) << run.err;
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"hud.png", "replay.html", "settings.png", "shot-map.svg", "summary.json"}));
    // Also with --quiet, where to click is the last line.
    const std::string lastLine = "Replay: " + dir + "/replay.html\n";
    // Guards the subtraction below: the sizes are unsigned, so a shorter output would wrap round
    // to a huge position and substr would throw.
    ASSERT_GE(run.out.size(), lastLine.size());
    EXPECT_EQ(run.out.substr(run.out.size() - lastLine.size()), lastLine);
    const std::string page = readFile(dir + "/replay.html");
    EXPECT_EQ(page.substr(0, 15), "<!DOCTYPE html>");
    EXPECT_LE(page.size(), 4u * 1000 * 1000) << "a default drill's page";
    EXPECT_EQ(json::parse(readFile(dir + "/summary.json"))["end"], "completed");
    // The mask keeps the nine read, write and execute bits and drops set-user-ID, set-group-ID and
    // sticky from the comparison.
    EXPECT_EQ(fs::status(dir + "/summary.json").permissions() & fs::perms::all, permissions)
        << "the replaced file's permissions were lost";
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the three characters
    // from position 1.
    for (const char* png : {"hud.png", "settings.png"}) EXPECT_EQ(readFile(dir + "/" + png).substr(1, 3), "PNG") << png;
}

}  // namespace

namespace {

using namespace testkit;

// A real full disk: a 256 kB tmpfs mounted in a mount namespace of the run's
// own (needs the right to make one; skipped where it is not given). The
// files are copied out before the namespace goes.
TEST(FullDisk, OnASmallFileSystemEveryFailedOutputKeepsItsEarlierFile) {
    const std::string dir = freshDir("tmpfs");
    fs::create_directories(dir + "/disk");
    fs::create_directories(dir + "/after");
    // While the disk is prepared, set -e stops the script at the first failure. It is switched off
    // before the run, whose failure is expected, so that the exit code is still saved and the
    // files are copied. The error text and the exit code go to the folder outside the small disk,
    // where its filling up cannot lose them.
    const std::string script =
        "set -e; mount -t tmpfs -o size=256k tmpfs '" + dir + "/disk'; cd '" + dir + "/disk'; "
        "printf 'an earlier file\\n' > trace.jsonl; printf 'an earlier file\\n' > summary.json; "
        "set +e; '" VANDREL_SIM_PATH "' --quiet --seed 1 --trace trace.jsonl --out . > /dev/null 2> '" + dir + "/err'; "
        "echo $? > '" + dir + "/rc'; cp -a . '" + dir + "/after/'";
    // Tries the same two steps the script needs, a mount namespace and a tmpfs in it, with all
    // output thrown away. The mount on /mnt disappears with the namespace.
    const std::string probe = "unshare --mount sh -c 'mount -t tmpfs -o size=4k tmpfs /mnt' > /dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) GTEST_SKIP() << "cannot mount a file system in a mount namespace here";
    writeFile(dir + "/script.sh", script);
    // With set -e off at the end, this is the status of the final cp, or of a step that failed
    // during preparation. The program's own exit code is read from the rc file below.
    ASSERT_EQ(std::system(("unshare --mount sh '" + dir + "/script.sh'").c_str()), 0);

    EXPECT_EQ(readFile(dir + "/rc"), "1\n");
    const std::string err = readFile(dir + "/err");
    EXPECT_NE(err.find("cannot write the trace file 'trace.jsonl': No space left on device"), std::string::npos) << err;
    EXPECT_EQ(readFile(dir + "/after/trace.jsonl"), kEarlier);
    // The trace gave its space back, so the summary of the stopped run fits.
    const json summary = json::parse(readFile(dir + "/after/summary.json"));
    EXPECT_EQ(summary["end"], "interrupted");
    EXPECT_EQ(summary["stopped_by"], "trace write failure");
    // The shot map has to fit as well, so both files of the stopped run are in place, and no
    // temporary file was copied out with them.
    EXPECT_EQ(filesIn(dir + "/after"), (std::set<std::string>{"shot-map.svg", "summary.json", "trace.jsonl"}));
}

}  // namespace
