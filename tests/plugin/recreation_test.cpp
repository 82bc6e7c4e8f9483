// A host that keeps the library loaded and creates the plugin object again:
// getPlugin, onLoad, onUnload, deleteMe, then getPlugin and onLoad once more.
// Such a host keeps whatever the first object registered (the stand-in's own
// unload clears it, so these tests release through host::PluginObject, which
// does not). Nothing kept may reach the freed plugin object or engine: the
// sanitizer build turns any such reach into a failure, and the counts of
// console lines show a callback that ran twice.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <memory>
#include <string>

#include "host/host.h"
#include "host/loader.h"
#include "host/plugin_object.h"
#include "kit/host_fixture.h"

namespace {

constexpr const char* kStartLine = "******Starting vandrel*******";

class RecreatedPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        library = dlopen(VANDREL_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto clock = reinterpret_cast<host::ClockSeamFunction>(dlsym(library, host::kClockSeamSymbol));
        ASSERT_NE(clock, nullptr);
        clock(&host::Clock::read, &host.clock());
        getPlugin = reinterpret_cast<GetPluginFunction>(dlsym(library, kGetPluginSymbol));
        deleteMe = reinterpret_cast<DeleteMeFunction>(dlsym(library, kDeleteMeSymbol));
        object = std::make_unique<host::PluginObject>(host, getPlugin, deleteMe);
    }
    void TearDown() override {
        object.reset();
        // What the plugin left in the host is code in its library.
        host.forgetPluginCallbacks();
        if (library != nullptr) dlclose(library);
    }

    void recreate() {
        object->release();
        object->create();
    }
    int linesStartingWith(const std::string& prefix) const {
        const auto& log = host.consoleLog().lines();
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.starts_with(prefix); }));
    }
    void startAndFire() { testkit::startRunAndFireFirstShot(host); }

    host::Host host;
    void* library = nullptr;
    GetPluginFunction getPlugin = nullptr;
    DeleteMeFunction deleteMe = nullptr;
    std::unique_ptr<host::PluginObject> object;
};

TEST_F(RecreatedPlugin, EveryVariableChangeReachesOnlyTheLiveEngine) {
    struct Change {
        const char* variable;
        const char* value;
        int difficultyLines;  // what one change logs
    };
    const Change changes[] = {
        {"disableControls", "0", 0},
        {"preShotMovement", "0", 0},
        {"vandrel_difficulty", "250", 1},
        {"enable_random_spawns", "1", 0},
    };
    object->create();
    // Each re-creation leaves one more set of the old objects' callbacks behind.
    for (int generation = 1; generation <= 3; ++generation) {
        recreate();
        for (const auto& change : changes) {
            host.consoleLog().clear();
            const std::string variable = change.variable;
            // To the new value and back to the default: two real changes.
            host.console().execute(variable + " " + change.value);
            host.console().execute(variable + " " + host.console().findCvar(variable)->defaultValue);
            EXPECT_EQ(linesStartingWith("Difficulty: "), 2 * change.difficultyLines)
                << variable << ", generation " << generation;
        }
    }
    host.consoleLog().clear();
    host.console().execute("vandrel_difficulty 250");
    EXPECT_EQ(host.consoleLog().lines(), std::vector<std::string>{"Difficulty: 0.750000"});
    EXPECT_EQ(host.exceptionsCaught(), 0);
}

TEST_F(RecreatedPlugin, TheNewObjectRunsTheDrillOnce) {
    object->create();
    startAndFire();
    recreate();
    EXPECT_EQ(host.hooks().count(), 0) << "onUnload ended the first object's run";
    host.consoleLog().clear();
    startAndFire();
    EXPECT_EQ(linesStartingWith(kStartLine), 1);
    EXPECT_EQ(linesStartingWith("SPEED == "), 1) << "one engine plans the shot";
    EXPECT_EQ(host.hooks().count(kViewportTickFunction), 1);
    EXPECT_EQ(host.drawables().count(), 1);
}

TEST_F(RecreatedPlugin, CommandsBetweenReleaseAndRecreationReachNothing) {
    object->create();
    object->release();
    host.consoleLog().clear();
    // The first object's notifiers and callbacks are still in the host.
    host.console().execute("beginVandrel; vandrel_difficulty 100; disableControls 0; exitVandrel");
    host.frame();
    EXPECT_EQ(linesStartingWith(kStartLine), 0);
    EXPECT_EQ(linesStartingWith("Difficulty: "), 0);
    EXPECT_EQ(host.hooks().count(), 0);
    EXPECT_EQ(host.exceptionsCaught(), 0);

    object->create();
    host.console().execute("vandrel_difficulty 999");
    EXPECT_EQ(linesStartingWith("Difficulty: "), 1);
}

// A host that drops the object without calling onUnload: the engine goes with
// it and takes its hooks and drawable along, so frames call nothing freed.
TEST_F(RecreatedPlugin, AnObjectDroppedMidRunLeavesNoHookBehind) {
    PluginHandle share = *getPlugin();
    share->cvarManagerWrapper = host.cvarManager();
    share->gameWrapper = host.game();
    share->onLoad();
    startAndFire();
    ASSERT_EQ(host.hooks().count(), 3);
    ASSERT_EQ(host.drawables().count(), 1);
    share.reset();
    deleteMe();
    EXPECT_EQ(host.hooks().count(), 0);
    EXPECT_EQ(host.drawables().count(), 0);
    host.clock().advance(16.0);
    host.frame([&] { host.hooks().fire(kBallHitFunction); });
    EXPECT_TRUE(host.canvas().texts.empty());
}

// The settings page's button hands the start to GameWrapper::Execute; the host
// may run it after the page's object is gone.
class RecreatedPluginPage : public RecreatedPlugin {
protected:
    void SetUp() override {
        RecreatedPlugin::SetUp();
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(960.0f, 150.0f);
        io.Fonts->AddFontDefault();
        io.Fonts->Build();
    }
    void TearDown() override {
        ImGui::DestroyContext(context);
        RecreatedPlugin::TearDown();
    }

    // A click on "Enter Vandrel" (the first widget, at the window's padding)
    // over three UI frames, without running the host's Execute queue.
    void clickStartButton() {
        object->settingsWindow()->AttachUiContext(reinterpret_cast<std::uintptr_t>(context));
        for (bool down : {false, true, false}) {
            ImGuiIO& io = ImGui::GetIO();
            io.DeltaTime = 1.0f / 60.0f;
            io.MousePos = ImVec2(12.0f, 12.0f);
            io.MouseDown[0] = down;
            ImGui::NewFrame();
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(960.0f, 150.0f));
            ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
            object->settingsWindow()->DrawSettings();
            ImGui::End();
            ImGui::Render();
        }
    }

    ImGuiContext* context = nullptr;
};

TEST_F(RecreatedPluginPage, AStartQueuedByAReleasedObjectDoesNothing) {
    object->create();
    clickStartButton();
    ASSERT_EQ(host.executeQueue().count(), 1);
    recreate();
    host.consoleLog().clear();
    host.executeQueue().run();
    EXPECT_EQ(linesStartingWith(kStartLine), 0);
    EXPECT_EQ(host.hooks().count(), 0);

    clickStartButton();  // the new object's page
    ASSERT_EQ(host.executeQueue().count(), 1);
    host.executeQueue().run();
    EXPECT_EQ(linesStartingWith(kStartLine), 1);
    EXPECT_EQ(host.exceptionsCaught(), 0);
}

}  // namespace
