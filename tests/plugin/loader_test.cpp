// The loader against the real library's exported record, and against
// libraries it must refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <iterator>

#include <vandrel/version.h>

#include "drill/console_variables.h"
#include "kit/host_fixture.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

template <typename T>
T readAt(const void* base, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const char*>(base) + offset, sizeof value);
    return value;
}

using ExportedRecord = testkit::PluginTest;

TEST_F(ExportedRecord, HoldsApiBuildNamesVersionAndEntryPointsAtTheirOffsets) {
    const void* record = plugin->symbol("exports");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(readAt<std::int32_t>(record, 0), 95);
    EXPECT_EQ(readAt<std::int32_t>(record, 4), 0);
    EXPECT_THAT(readAt<const char*>(record, 8), EndsWith("vandrel.cpp"));
    EXPECT_STREQ(readAt<const char*>(record, 16), "Vandrel");
    EXPECT_STREQ(readAt<const char*>(record, 24), VANDREL_DESCRIPTION);
    EXPECT_STREQ(readAt<const char*>(record, 32), VANDREL_VERSION_TEXT);
    EXPECT_EQ(readAt<std::int32_t>(record, 40), 1);
    EXPECT_EQ(readAt<std::int32_t>(record, 44), 0);
    EXPECT_EQ(readAt<void*>(record, 48), plugin->symbol("getPlugin"));
    EXPECT_EQ(readAt<void*>(record, 56), plugin->symbol("deleteMe"));
    EXPECT_STREQ(readAt<const char*>(record, 16),
                 plugin->settingsWindow()->GetSettingsTitle().c_str());
}

TEST_F(ExportedRecord, LoadFillsBothHandlesAndCallsOnLoad) {
    EXPECT_EQ(plugin->plugin()->cvarManagerWrapper, host.cvarManager());
    EXPECT_EQ(plugin->plugin()->gameWrapper, host.game());
    EXPECT_EQ(host.console().cvarNames().size(), std::size(drill::kConsoleVariables));
    EXPECT_EQ(host.console().notifiers().size(), 2u);
    EXPECT_TRUE(host.journal().entries().front().fire);
    EXPECT_EQ(host.journal().entries().front().name, "load");
}

struct Refusal {
    const char* library;
    const char* message;
};

class LoaderRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(LoaderRefuses, WithAClearMessage) {
    host::Host host;
    try {
        host::LoadedPlugin plugin(host, GetParam().library);
        FAIL() << "loaded";
    } catch (const host::LoadError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
    EXPECT_EQ(host.hooks().count(), 0);
    EXPECT_TRUE(host.console().notifiers().empty());
}

INSTANTIATE_TEST_SUITE_P(
    BadLibraries, LoaderRefuses,
    ::testing::Values(Refusal{FAKE_WRONG_API_BUILD, "was built for host API build 94; this host is build 95"},
                      Refusal{FAKE_MISSING_DELETE_ME, "does not export 'deleteMe'"},
                      Refusal{"/nonexistent/Vandrel.so", "cannot open plugin library '/nonexistent/Vandrel.so'"}));

// The host's unload must leave nothing of the library mapped: a reload (the
// play window's key, --watch) opens the same path again, and a library glibc
// kept would be the old build, whatever the file now holds. GCC's "unique"
// symbols are what keeps one mapped, so the plugin is built without them.
TEST(LoaderUnload, LeavesTheLibraryUnmappedSoAReloadReadsTheFileAgain) {
    {
        host::Host host;
        host::LoadedPlugin plugin(host, VANDREL_PLUGIN_PATH);
        void* loaded = dlopen(VANDREL_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);  // a reference of the probe's own
        ASSERT_NE(loaded, nullptr) << "the probe does not see the loaded library";
        dlclose(loaded);
        plugin.unload();
    }
    void* kept = dlopen(VANDREL_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (kept != nullptr) dlclose(kept);
    EXPECT_EQ(kept, nullptr) << "the library stays mapped after the host's unload (a GNU unique symbol in it?)";
}

}  // namespace
