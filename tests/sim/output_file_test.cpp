// The whole-or-nothing output file, with either kind of temporary file: the
// unnamed one most file systems give, and the named one used where they
// give none. Both must behave the same to the target.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "host/output_file.h"
#include "kit/program.h"

namespace {

namespace fs = std::filesystem;
using host::OutputFile;
using Temporary = OutputFile::Temporary;

// The parameter goes to OutputFile's constructor as the kind of temporary to use, so each TEST_P
// below runs once per kind with the same expectations.
class BothTemporaries : public ::testing::TestWithParam<Temporary> {};

TEST_P(BothTemporaries, ReplaceTheTargetOnlyOnCommit) {
    const std::string dir = testkit::freshDir("commit");
    // 250 characters fit the usual 255-byte limit on a file name but leave only 5 to spare: a
    // temporary named after the target plus a prefix like the one checked below would be too long
    // to create.
    const std::string target = dir + "/" + std::string(250, 'n');
    testkit::writeFile(target, "earlier");
    // Mode 0640 differs from both the 0644 a new file gets under a umask of 022 and a private
    // 0600, so finding it again after the commit shows it was carried over from the old file.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        OutputFile file(target, GetParam());
        ASSERT_TRUE(file.write("new "));
        ASSERT_TRUE(file.write("bytes"));
        EXPECT_EQ(testkit::readFile(target), "earlier");
        // Asks the file which kind it got, not GetParam(): where the file system gives no unnamed
        // files, the Unnamed case takes the named branch.
        if (file.unnamed()) {
            EXPECT_EQ(testkit::filesIn(dir).size(), 1u) << "an unnamed file shows no name";
        } else {
            // A named one is short, whatever the target's name.
            const std::string expectedStart = ".vandrel-" + std::to_string(::getpid()) + "-";
            std::size_t temporaries = 0;
            for (const auto& name : testkit::filesIn(dir)) {
                if (name == fs::path(target).filename()) continue;
                ++temporaries;
                // rfind from position 0 can match only at the start, so this is a prefix test.
                EXPECT_EQ(name.rfind(expectedStart, 0), 0u) << name;
                EXPECT_LT(name.size(), 40u) << name;
            }
            EXPECT_EQ(temporaries, 1u);
        }
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(testkit::readFile(target), "new bytes");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "a replaced file keeps who may read it";
    // Counted after the destructor has run, so a temporary left by either the commit or the
    // destructor would show.
    EXPECT_EQ(testkit::filesIn(dir).size(), 1u);
}

TEST_P(BothTemporaries, LeaveTheTargetAsItWasWhenAbandoned) {
    const std::string dir = testkit::freshDir("abandon");
    testkit::writeFile(dir + "/out.json", "earlier");
    {
        OutputFile file(dir + "/out.json", GetParam());
        // With no commit, the end of the scope abandons bytes that were successfully written.
        ASSERT_TRUE(file.write("never seen"));
    }
    EXPECT_EQ(testkit::readFile(dir + "/out.json"), "earlier");
    EXPECT_EQ(testkit::filesIn(dir), std::set<std::string>{"out.json"});
}

TEST_P(BothTemporaries, WriteThroughADanglingLinkAndKeepTheLink) {
    const std::string dir = testkit::freshDir("link");
    fs::create_directory(dir + "/made");
    // A relative link resolves from its own folder, not the working directory; made/ exists but
    // later.json does not, so the commit has to create it there.
    fs::create_symlink("made/later.json", dir + "/link.json");
    {
        OutputFile file(dir + "/link.json", GetParam());
        ASSERT_TRUE(file.write("through"));
        ASSERT_TRUE(file.commit());
    }
    EXPECT_TRUE(fs::is_symlink(dir + "/link.json"));
    EXPECT_EQ(testkit::readFile(dir + "/made/later.json"), "through");
    EXPECT_EQ(testkit::filesIn(dir + "/made"), std::set<std::string>{"later.json"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, BothTemporaries, ::testing::Values(Temporary::Unnamed, Temporary::Named),
                         [](const auto& info) { return std::string(info.param == Temporary::Unnamed ? "unnamed" : "named"); });

TEST(OutputFile, RefusesWhatCannotBeWritten) {
    const std::string dir = testkit::freshDir("refused");
    fs::create_symlink("b", dir + "/a");
    fs::create_symlink("a", dir + "/b");
    const struct {
        std::string target;
        std::string message;
    } cases[] = {
        {dir + "/a", "its symbolic links loop"},
        {dir, "is a folder, not a regular file"},
        {"/dev/null", "is a device, not a regular file"},
        {dir + "/missing/x.json", "cannot make a file in its folder: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        try {
            OutputFile file(c.target);
            // Reached only if the constructor did not throw; ADD_FAILURE records that and lets the
            // remaining cases run.
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
