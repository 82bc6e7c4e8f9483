// getPlugin, deleteMe, onLoad and onUnload, called the way a host does, and
// many load/unload cycles in one process.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drill/log_line.h"
#include "kit/host_fixture.h"

namespace {

using testkit::opNames;

// The library opened by hand, with no host driving it.
class RawLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        library = dlopen(VANDREL_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        getPlugin = reinterpret_cast<GetPluginFunction>(dlsym(library, "getPlugin"));
        deleteMe = reinterpret_cast<DeleteMeFunction>(dlsym(library, "deleteMe"));
    }
    void TearDown() override {
        deleteMe();
        dlclose(library);
    }
    void* library = nullptr;
    GetPluginFunction getPlugin = nullptr;
    DeleteMeFunction deleteMe = nullptr;
};

TEST_F(RawLibrary, GetPluginCreatesOneObjectAndReturnsTheSameHandle) {
    PluginHandle* first = getPlugin();
    PluginHandle* second = getPlugin();
    EXPECT_EQ(first, second);
    ASSERT_TRUE(*first);
    EXPECT_EQ(first->use_count(), 1);
    EXPECT_FALSE(first->get()->cvarManagerWrapper);
    EXPECT_FALSE(first->get()->gameWrapper);
}

TEST_F(RawLibrary, DeleteMeReleasesTheLibrarysShareOnly) {
    deleteMe();  // nothing to release yet
    PluginHandle* handle = getPlugin();
    PluginHandle hostShare = *handle;
    std::weak_ptr<TrovekMod::Plugin::TrovekModPlugin> watch = hostShare;
    deleteMe();
    EXPECT_FALSE(*handle);
    EXPECT_FALSE(watch.expired()) << "the host's share keeps the object";
    hostShare.reset();
    EXPECT_TRUE(watch.expired());

    PluginHandle* again = getPlugin();
    ASSERT_TRUE(*again);
    EXPECT_EQ(again->use_count(), 1);
}

TEST_F(RawLibrary, OnUnloadBeforeOnLoadDoesNothing) {
    host::Host host;
    host.journal().setKeep(true);
    PluginHandle plugin = *getPlugin();
    plugin->cvarManagerWrapper = host.cvarManager();
    plugin->gameWrapper = host.game();
    plugin->onUnload();
    EXPECT_TRUE(host.journal().entries().empty());
}

// Each cycle starts and interrupts a run in some of them; the plugin must
// leave no handler behind, and the sanitized build checks for leaks.
TEST(LoadUnload, HundredCyclesLeaveNothingBehind) {
    host::Host host;
    for (int cycle = 0; cycle < 100; ++cycle) {
        host::LoadedPlugin plugin(host, VANDREL_PLUGIN_PATH);
        if (cycle % 3 == 0) {
            host.console().execute("beginVandrel");
            for (int frame = 0; frame < cycle % 7 * 40; ++frame) {
                host.frame();
                host.clock().advance(8);
            }
        }
        if (cycle % 5 == 0) host.console().execute("beginVandrel");
        plugin.unload();
        EXPECT_EQ(plugin.leftoverAtUnload(), 0) << "cycle " << cycle;
        EXPECT_EQ(host.hooks().count(), 0);
        EXPECT_EQ(host.drawables().count(), 0);
    }
    EXPECT_EQ(host.exceptionsCaught(), 0);
}

// A host may keep the plugin object after onUnload, to load it again or to
// release it later: the unload itself must take a running drill's hooks and
// HUD down, not the object's destructor.
using UnloadDuringARun = testkit::PluginTest;

TEST_F(UnloadDuringARun, LeavesNoHookOrDrawableWhileTheObjectLivesOn) {
    host.console().execute("beginVandrel");
    for (int frame = 0; frame < 120; ++frame) {
        host.frame();
        host.clock().advance(8);
    }
    ASSERT_GT(host.hooks().count(), 0) << "the run installs its hooks";
    ASSERT_GT(host.drawables().count(), 0) << "the run installs its HUD";

    plugin->plugin()->onUnload();

    ASSERT_NE(plugin->plugin(), nullptr) << "the host still holds the object";
    EXPECT_EQ(host.hooks().count(), 0);
    EXPECT_EQ(host.drawables().count(), 0);
}

class LogLine : public ::testing::Test {
protected:
    void SetUp() override { sharedCvarManager = host.cvarManager(); }
    void TearDown() override { sharedCvarManager.reset(); }
    host::Host host;
};

TEST_F(LogLine, WritesTheMessageVerbatimBracesIncluded) {
    const std::string messages[] = {"SPEED == 1454", "{}", "a {0} b {:>10} c {{ }}", "{", "100%s %n %d"};
    for (const auto& message : messages) logLine(message);
    EXPECT_THAT(host.consoleLog().lines(), ::testing::ElementsAreArray(messages));
}

}  // namespace
