// Hooks, drawables, the Execute queue and the order of one host frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/host.h"

namespace {

using ::testing::ElementsAre;

TEST(Hooks, EveryHandlerRunsInRegistrationOrderUntilUnhooked) {
    host::Host host;
    std::vector<std::string> calls;
    // Handlers are kept per function name and are passed that name, so one callable could serve
    // several functions.
    host.hooks().hook("F", [&](std::string name) { calls.push_back("first " + name); });
    host.hooks().hook("G", [&](std::string) { calls.push_back("other"); });
    host.hooks().hook("F", [&](std::string) { calls.push_back("second"); });
    host.hooks().fire("F");
    EXPECT_THAT(calls, ElementsAre("first F", "second"));
    host.hooks().unhook("F");
    calls.clear();
    host.hooks().fire("F");
    host.hooks().fire("G");
    EXPECT_THAT(calls, ElementsAre("other"));
    // Unhooking F drops both of its handlers at once; of the three registered, only the one on G
    // is left.
    EXPECT_EQ(host.hooks().count(), 1);
}

TEST(Hooks, AHandlerMayUnhookAndHookWhileFiring) {
    host::Host host;
    int later = 0;
    // The running handler removes itself and the one after it, then registers a replacement under
    // the same name. Its own callable must stay alive until it returns.
    host.hooks().hook("F", [&](std::string) {
        host.hooks().unhook("F");
        host.hooks().hook("F", [&](std::string) { ++later; });
    });
    host.hooks().hook("F", [&](std::string) { ++later; });
    host.hooks().fire("F");
    EXPECT_EQ(later, 0) << "unhooked handlers do not run, new ones wait for the next fire";
    // Only the replacement is left by now, so later goes from 0 to 1; 2 would mean that the
    // removed second handler still ran.
    host.hooks().fire("F");
    EXPECT_EQ(later, 1);
}

// The table of hooked functions grows under the fire: the fire must not hold
// on to where its function's handlers were (the asan tree reads freed memory
// if it does).
TEST(Hooks, AHandlerMayHookOtherFunctionsWhileFiring) {
    host::Host host;
    std::vector<std::string> calls;
    host.hooks().hook("F", [&](std::string) {
        for (const char* other : {"G1", "G2", "G3", "G4", "G5", "G6", "G7", "G8", "G9"}) {
            // The name is captured by value because the loop variable ends with each pass, long
            // before G9 is fired.
            host.hooks().hook(other, [&calls, other](std::string) { calls.push_back(other); });
        }
        calls.push_back("first");
    });
    host.hooks().hook("F", [&](std::string name) { calls.push_back("second " + name); });
    host.hooks().fire("F");
    EXPECT_THAT(calls, ElementsAre("first", "second F"));
    calls.clear();
    host.hooks().fire("G9");
    EXPECT_THAT(calls, ElementsAre("G9"));
    // The two handlers on F plus the nine added while it fired; F is fired just once, so the nine
    // are registered once.
    EXPECT_EQ(host.hooks().count(), 11);
}

TEST(Frame, RunsInputPhysicsTickDrawablesThenTheQueue) {
    host::Host host;
    host.journal().setKeep(true);
    std::vector<std::string> order;
    // The tick is hooked before the input on purpose: the order inside a frame comes from the
    // frame itself, not from the order of registration.
    host.hooks().hook(kViewportTickFunction, [&](std::string) { order.push_back("tick"); });
    host.hooks().hook(kInputOverrideFunction, [&](std::string) { order.push_back("input"); });
    host.drawables().add([&](CanvasWrapper) { order.push_back("draw"); });
    host.executeQueue().enqueue([&](GameWrapper* game) {
        order.push_back("execute");
        EXPECT_EQ(game, host.game().get());
        // Work queued while the queue is running waits for the next frame; running it at once
        // would let a callback that queues itself again hold the frame forever.
        host.executeQueue().enqueue([&](GameWrapper*) { order.push_back("next frame"); });
    });
    host.frame([&] { order.push_back("physics"); });
    EXPECT_THAT(order, ElementsAre("input", "physics", "tick", "draw", "execute"));
    host.frame();
    EXPECT_EQ(order.back(), "next frame");

    std::vector<std::string> fires;
    for (const auto& entry : host.journal().entries()) fires.push_back(entry.name);
    // Four entries a frame, named by the kind of callback. The physics step leaves none, and the
    // second frame's execute is the nested one.
    EXPECT_THAT(fires, ElementsAre("hook", "hook", "drawable", "execute", "hook", "hook", "drawable", "execute"));
}

TEST(Frame, AThrowingCallbackIsStoppedAtTheBoundary) {
    host::Host host;
    host.hooks().hook(kViewportTickFunction, [](std::string) { throw std::runtime_error("boom"); });
    int after = 0;
    host.drawables().add([&](CanvasWrapper) { ++after; });
    // The exception must not leave frame(): it is counted and logged with the kind of callback and
    // its what() text, and the drawables of the same frame still run.
    host.frame();
    EXPECT_EQ(host.exceptionsCaught(), 1);
    EXPECT_EQ(after, 1);
    EXPECT_THAT(host.consoleLog().lines(), ElementsAre("host: a plugin callback (hook) threw: boom"));
}

TEST(Drawables, GetAFreshCanvasEachFrame) {
    host::Host host;
    int frame = 0;
    host.drawables().add([&](CanvasWrapper canvas) {
        canvas.SetPosition({1.0f, 2.0f});
        // Only the first frame draws a text, so any text found after the second draw would be left
        // over from the first.
        if (frame++ == 0) canvas.DrawString("once", 1, 1, false, false);
    });
    host.drawables().draw();
    ASSERT_EQ(host.canvas().texts.size(), 1u);
    // The text carries the position set before DrawString was called.
    EXPECT_EQ(host.canvas().texts[0].position, (Vector2F{1.0f, 2.0f}));
    host.drawables().draw();
    EXPECT_TRUE(host.canvas().texts.empty());
    host.drawables().clear();
    EXPECT_EQ(host.drawables().count(), 0);
}

// The drawables run where they are kept: one that clears them all and
// registers another must not pull itself or the others away mid-frame (the
// asan tree reads freed memory if it does).
TEST(Drawables, ADrawableMayClearThemAllAndAddWhileDrawing) {
    host::Host host;
    std::vector<std::string> ran;
    host.drawables().add([&](CanvasWrapper) {
        ran.push_back("first");
        host.drawables().clear();
        host.drawables().add([&](CanvasWrapper) { ran.push_back("added"); });
        // This line uses the lambda's captures after the list was cleared, so the callable must
        // outlive its own removal.
        ran.push_back("first, after clearing");
    });
    host.drawables().add([&](CanvasWrapper) { ran.push_back("second"); });
    host.drawables().draw();
    EXPECT_THAT(ran, ElementsAre("first", "first, after clearing", "second"))
        << "a frame draws what was registered as it began";
    // The clearing took effect for later frames: the first two are gone and only the added one is
    // left.
    EXPECT_EQ(host.drawables().count(), 1);
    ran.clear();
    host.drawables().draw();
    EXPECT_THAT(ran, ElementsAre("added"));
}

TEST(Handles, EmptyHandlesAnswerWithNothing) {
    host::Host host;
    host.journal().setKeep(true);
    // With no game event the game hands out an empty server handle. Calls on it still work and
    // answer with empty handles or a zero vector, so chains such as GetCars().Get(0) need no check
    // in between.
    host.world().gameEventPresent = false;
    ServerWrapper server = host.game()->GetGameEventAsServer();
    EXPECT_FALSE(server);
    EXPECT_FALSE(server.GetBall());
    EXPECT_FALSE(server.GetCars().Get(0));
    EXPECT_EQ(server.GenerateShot({}, {1, 1, 1}, 100.0f), Vector{});
    server.ResetBalls();
    const auto& entries = host.journal().entries();
    EXPECT_EQ(entries.front().name, "GameWrapper::GetGameEventAsServer");
    EXPECT_EQ(std::get<std::string>(*entries.front().ret), "none");
    // A call on an empty handle is journaled too, with none in place of the object.
    EXPECT_EQ(entries.back().obj, "none");
}

}  // namespace
