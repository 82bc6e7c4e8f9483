// The picture renderer module, which both programs open from their own
// folder only when a picture is asked for: a run without pictures never
// maps it (nor OSMesa and LLVM behind it); a missing or broken module stops
// a run that asks for one before anything is done, with exit code 1 and the
// reason. A program copied into a scratch folder shows what is beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kit/program.h"

namespace {

using namespace testkit;

namespace fs = std::filesystem;

constexpr const char* kModule = "vandrel-renderer.so";

// `program` copied into `dir`; the copy's path.
std::string copyInto(const std::string& dir, const std::string& program) {
    const std::string copy = dir + "/" + fs::path(program).filename().string();
    fs::copy_file(program, copy);
    return copy;
}

std::string moduleBytes() { return readFile(VANDREL_RENDERER_PATH); }

struct BrokenModule {
    const char* name;
    std::function<void(const std::string& path)> place;  // at the module's path; may leave nothing
    const char* reason;                                   // what the message ends with
    friend std::ostream& operator<<(std::ostream& out, const BrokenModule& c) { return out << c.name; }
};

class BrokenModules : public ::testing::TestWithParam<BrokenModule> {};

TEST_P(BrokenModules, StopARunThatAsksForAPictureBeforeItStarts) {
    const BrokenModule& c = GetParam();
    struct Program {
        const char* path;
        std::vector<std::string> args;  // every output in the folder, and the console lines on
    };
    const Program programs[] = {
        {VANDREL_SIM_PATH, {"--seed", "1", "--trace", "t.jsonl", "--out", "o", "--replay", "r.html", "--hud-png", "h.png"}},
        {VANDREL_SIM_PATH, {"--seed", "1", "--settings-png", "s.png"}},
        {VANDREL_PICTURES_PATH, {"--hud-png", "h.png"}},
    };
    for (const Program& program : programs) {
        const std::string dir = freshDir("renderer");
        const std::string copy = copyInto(dir, program.path);
        c.place(dir + "/" + kModule);
        const std::set<std::string> before = filesIn(dir);
        SCOPED_TRACE(fs::path(program.path).filename().string() + " " + program.args.back());

        const ProgramResult run = runProgram(copy, program.args, {.workingDir = dir});
        EXPECT_EQ(run.exitCode, 1);
        const std::string option = program.args[program.args.size() - 2];
        EXPECT_EQ(run.err, fs::path(program.path).filename().string() + ": " + option +
                               ": cannot load the picture renderer '" + dir + "/" + kModule + "': " + c.reason + "\n");
        EXPECT_EQ(run.out, "") << "the drill started";
        EXPECT_EQ(filesIn(dir), before) << "something was written";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenModules,
    ::testing::Values(
        BrokenModule{"missing", [](const std::string&) {}, "No such file or directory"},
        BrokenModule{"folder", [](const std::string& path) { fs::create_directory(path); },
                     "it is a folder, not a regular file"},
        BrokenModule{"text", [](const std::string& path) { writeFile(path, std::string(200, 'x')); }, "invalid ELF header"},
        BrokenModule{"cut_short", [](const std::string& path) { writeFile(path, moduleBytes().substr(0, 8192)); },
                     "it is shorter than its section headers say (cut short?)"},
        // A library, but not the renderer: the dynamic linker's own words.
        BrokenModule{"no_entry_point", [](const std::string& path) { fs::copy_file(VANDREL_PLUGIN_PATH, path); },
                     "undefined symbol: vandrelPictureRenderer"}),
    [](const auto& info) { return std::string(info.param.name); });

// The module is looked for beside the program's own file: a copy without
// it runs a drill with no pictures, a copy with it makes them, and a
// symbolic link to the built program finds the one beside the program.
TEST(PictureRenderer, IsLookedForBesideTheProgramAndOnlyForAPicture) {
    const std::string alone = freshDir("alone");
    const ProgramResult noPictures = runProgram(copyInto(alone, VANDREL_SIM_PATH), {"--quiet", "--seed", "3"});
    EXPECT_EQ(noPictures.exitCode, 0) << noPictures.err;

    const std::string together = freshDir("together");
    fs::copy_file(VANDREL_RENDERER_PATH, together + "/" + kModule);
    const ProgramResult pictures =
        runProgram(copyInto(together, VANDREL_SIM_PATH), {"--quiet", "--seed", "3", "--hud-png", "h.png"}, {.workingDir = together});
    EXPECT_EQ(pictures.exitCode, 0) << pictures.err;
    EXPECT_EQ(readFile(together + "/h.png").substr(1, 3), "PNG");

    const std::string linked = freshDir("linked");
    fs::create_symlink(VANDREL_PICTURES_PATH, linked + "/vandrel-pictures");
    const ProgramResult throughLink = runProgram(linked + "/vandrel-pictures", {"--settings-png", "s.png"}, {.workingDir = linked});
    EXPECT_EQ(throughLink.exitCode, 0) << throughLink.err;
    EXPECT_EQ(readFile(linked + "/s.png").substr(1, 3), "PNG");
}

// What the dynamic linker loads, as it reports each file it opens
// (LD_DEBUG=files): a run without pictures takes in neither the module nor
// Mesa and LLVM; a run with one takes in all three, which shows the report
// names them.
TEST(PictureRenderer, IsNeverMappedByARunWithoutPictures) {
    struct Run {
        std::vector<std::string> args;
        bool pictures;
    };
    const Run runs[] = {
        {{"--help"}, false},
        {{"--quiet", "--seed", "1", "--out", "o", "--replay", "r.html"}, false},
        {{"--quiet", "--seed", "1", "--hud-png", "h.png"}, true},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.args.back());
        const std::string dir = freshDir("mapped");
        const ProgramResult result =
            runProgram(VANDREL_SIM_PATH, run.args, {.workingDir = dir, .environment = {{"LD_DEBUG", "files"}}});
        EXPECT_EQ(result.exitCode, 0);
        ASSERT_NE(result.err.find("libpluginsdk.so"), std::string::npos) << "no report of the files loaded";
        for (const char* library : {kModule, "libOSMesa.so", "libLLVM"}) {
            EXPECT_EQ(result.err.find(library) != std::string::npos, run.pictures) << library;
        }
    }
}

// The play window's module likewise: a run without --play never maps it, nor
// SDL and the X libraries; --play maps them (and here, with no display,
// stops with exit 1 before the drill), which shows the report names them.
TEST(PlayWindowModule, IsNeverMappedByARunWithoutPlay) {
    struct Run {
        std::vector<std::string> args;
        bool play;
        int exitCode;
    };
    const Run runs[] = {
        {{"--help"}, false, 0},
        {{"--quiet", "--seed", "1", "--out", "o", "--replay", "r.html"}, false, 0},
        {{"--quiet", "--play"}, true, 1},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.args.back());
        const std::string dir = freshDir("mapped-play");
        const ProgramResult result = runProgram(
            VANDREL_SIM_PATH, run.args,
            {.workingDir = dir, .environment = {{"LD_DEBUG", "files"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}});
        EXPECT_EQ(result.exitCode, run.exitCode);
        ASSERT_NE(result.err.find("libpluginsdk.so"), std::string::npos) << "no report of the files loaded";
        for (const char* library : {"vandrel-play.so", "libSDL2", "libX11"}) {
            EXPECT_EQ(result.err.find(library) != std::string::npos, run.play) << library;
        }
    }
}

}  // namespace
