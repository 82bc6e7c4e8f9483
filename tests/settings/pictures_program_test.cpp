// The vandrel-pictures program end to end: real plugin, a whole drill, files.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kit/program.h"

namespace {

// Runs the pictures program with chosen arguments and judges it by its exit code, its standard
// error and the files it leaves in a fresh folder. One test decodes both PNG files and looks at
// sizes and pixels, a table of refusals compares the whole error text, and the last test closes
// each standard stream in turn. Exit code 0 means the pictures were written, 2 that the request
// was refused, and 1 that a file could not be written.
int run(const std::vector<std::string>& arguments) {
    return testkit::runProgram(VANDREL_PICTURES_PATH, arguments).exitCode;
}

struct Loaded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

// Asks for four channels whatever the file stores, so a pixel is four bytes in rgba. A file that
// cannot be opened leaves the sizes at 0, which then fails the caller's size check.
Loaded load(const std::filesystem::path& path) {
    Loaded image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (data == nullptr) return image;
    image.rgba.assign(data, data + image.width * image.height * 4);
    stbi_image_free(data);
    return image;
}

TEST(PicturesProgram, WritesTheSettingsPageAndTheHudOfACompletedDrill) {
    const std::filesystem::path dir = testkit::freshDir("pictures");
    const auto page = dir / "page.png";
    const auto hud = dir / "hud.png";
    ASSERT_EQ(run({"--settings-png", page.string(), "--hud-png", hud.string()}), 0);

    const Loaded pageImage = load(page);
    const Loaded hudImage = load(hud);
    // Both pictures are in memory by now, and removing the folder before the assertions means a
    // failed one cannot leave it behind.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(pageImage.width, 960);
    EXPECT_EQ(pageImage.height, 150);
    // These sizes must hold before the loop below, which indexes rows up to 269 and would read
    // past the end of a smaller picture.
    ASSERT_EQ(hudImage.width, 1280);
    ASSERT_EQ(hudImage.height, 720);
    // The completion line is there: yellow on its row, below the other two.
    int yellow = 0;
    for (int y = 200; y < 270; ++y) {
        for (int x = 0; x < hudImage.width; ++x) {
            // Rows are stored one after another: x 0 on row 200 of a 1280-wide picture is pixel
            // 256000, byte 1024000.
            const unsigned char* p = &hudImage.rgba[static_cast<std::size_t>(y * hudImage.width + x) * 4];
            yellow += p[0] > 240 && p[1] > 240 && p[2] < 40;
        }
    }
    EXPECT_GT(yellow, 1000);
}

TEST(PicturesProgram, RefusesToRunWithNothingToWriteAndReportsAnUnwritableFile) {
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"--hud-png", "/nonexistent-directory/hud.png"}), 1);
    EXPECT_EQ(run({"--no-such-option", "x"}), 2);
}

// The same contract as vandrel-sim's: messages start with the program's
// name and show what a path holds escaped, on one line; pictures that name
// the same file or the plugin are refused with 2 before anything is
// written; one that cannot be written is 1.
struct PicturesCase {
    const char* name;
    std::vector<std::string> args;  // run in a fresh folder
    int exitCode;
    std::string err;  // the whole standard error
    friend std::ostream& operator<<(std::ostream& out, const PicturesCase& c) { return out << c.name; }
};

class PicturesContract : public ::testing::TestWithParam<PicturesCase> {};

TEST_P(PicturesContract, RefusesAndSaysSoLikeTheSimulator) {
    const PicturesCase& c = GetParam();
    const std::string dir = testkit::freshDir("contract");
    // Read before the run and compared after it, because the the_plugin case names this very
    // library as its output.
    const std::string plugin = testkit::readFile(VANDREL_PLUGIN_PATH);
    const testkit::ProgramResult result = testkit::runProgram(VANDREL_PICTURES_PATH, c.args, {.workingDir = dir});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "nothing may be written";
    EXPECT_EQ(testkit::readFile(VANDREL_PLUGIN_PATH), plugin);
}

// Ends the messages about the options themselves. The same_file and the_plugin cases also exit
// with 2 but do not carry it.
const std::string kSeeHelp = "Run 'vandrel-pictures --help' for the options.\n";

// p.png and ./p.png differ as text but name one file, so comparing the arguments as strings would
// miss the clash. In controls_in_a_path the escape byte must appear as \x1B, the line break as \n
// and the byte 0xFF as \xFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, PicturesContract,
    ::testing::Values(
        PicturesCase{"unknown_option", {"--no-such-option", "x"}, 2,
                     "vandrel-pictures: The following arguments were not expected: x --no-such-option\n" + kSeeHelp},
        PicturesCase{"nothing_to_do", {}, 2,
                     "vandrel-pictures: nothing to do; give --settings-png FILE and/or --hud-png FILE\n" + kSeeHelp},
        PicturesCase{"same_file", {"--settings-png", "p.png", "--hud-png", "./p.png"}, 2,
                     "vandrel-pictures: --settings-png and --hud-png name the same file './p.png'; give each output a "
                     "file of its own\n"},
        PicturesCase{"the_plugin", {"--hud-png", VANDREL_PLUGIN_PATH}, 2,
                     std::string("vandrel-pictures: --hud-png: '") + VANDREL_PLUGIN_PATH +
                         "' is the plugin library that vandrel-pictures loads; give the output a file of its own\n"},
        PicturesCase{"controls_in_a_path", {"--hud-png", "no\x1b[2J\nwhere\xff/h.png"}, 1,
                     "vandrel-pictures: --hud-png: cannot write 'no\\x1B[2J\\nwhere\\xFF/h.png': the folder "
                     "'no\\x1B[2J\\nwhere\\xFF' does not exist\n"},
        PicturesCase{"unwritable", {"--settings-png", "/proc/vandrel-page.png"}, 1,
                     "vandrel-pictures: --settings-png: cannot write '/proc/vandrel-page.png': cannot make a file in "
                     "its folder: No such file or directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Started with a standard stream closed, it still writes its pictures, and
// only them.
TEST(PicturesProgram, WritesItsPicturesWithAStandardStreamClosed) {
    // Standard input, output and error. POSIX gives a newly opened file the lowest free
    // descriptor, so with 1 closed a picture could itself become standard output and collect stray
    // text.
    for (int closed : {0, 1, 2}) {
        SCOPED_TRACE(closed);
        const std::string dir = testkit::freshDir("closed");
        const testkit::ProgramResult result =
            testkit::runProgram(VANDREL_PICTURES_PATH, {"--settings-png", "page.png"}, {.workingDir = dir, .closedStreams = {closed}});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(load(std::filesystem::path(dir) / "page.png").width, 960);
        EXPECT_EQ(testkit::filesIn(dir), std::set<std::string>{"page.png"});
    }
}

}  // namespace
