// The plugin's per-frame handlers allocate nothing on frames that log
// nothing, and the host's journal adds nothing to a frame. Global operator new is replaced in this executable, so every
// allocation of the process, the plugin library's included, is counted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <new>
#include <string>

#include "kit/frame_scene.h"

namespace {
long allocations = 0;
}  // namespace

// GCC pairs the replaced operators with the malloc/free inside them and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using testkit::FrameScene;
using testkit::Phase;

// Allocations made by `call`, run three times (the first call of a path may
// differ from the steady state, and every one must be clean).
template <typename Call>
long allocationsIn(Call&& call) {
    long total = 0;
    for (int i = 0; i < 3; ++i) {
        const long before = allocations;
        call();
        total += allocations - before;
    }
    return total;
}

// The handler as the host calls it; the hook's name is the SDK's by-value
// argument, built before the count like the host builds it before the call.
long handlerAllocations(const std::function<void(std::string)>& handler, const char* name) {
    long total = 0;
    for (int i = 0; i < 3; ++i) {
        std::string argument = name;
        const long before = allocations;
        handler(std::move(argument));
        total += allocations - before;
    }
    return total;
}

class FrameAllocations : public ::testing::TestWithParam<Phase> {};

TEST_P(FrameAllocations, OnTickAndLockInputAllocateNothing) {
    FrameScene scene(VANDREL_PLUGIN_PATH, GetParam());
    const auto consoleLines = scene.host().consoleLog().lines().size();
    EXPECT_EQ(handlerAllocations(scene.tickHandler(), kViewportTickFunction), 0);
    EXPECT_EQ(handlerAllocations(scene.inputHandler(), kInputOverrideFunction), 0);
    EXPECT_EQ(scene.host().consoleLog().lines().size(), consoleLines) << "these frames must log nothing";
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, FrameAllocations,
                         ::testing::Values(Phase::Idle, Phase::CarReadyWait, Phase::Aim, Phase::Flight,
                                           Phase::Hold),
                         [](const auto& info) { return std::string(testkit::phaseName(info.param)); });

TEST(FrameAllocations, LockInputLockedReallyNeutralisesTheInput) {
    // The locked path is the one that calls into the host; make sure it ran.
    // One scene at a time: the library, and so the plugin object, is shared.
    EXPECT_TRUE(FrameScene(VANDREL_PLUGIN_PATH, Phase::CarReadyWait).inputLocked());
    EXPECT_FALSE(FrameScene(VANDREL_PLUGIN_PATH, Phase::Flight).inputLocked());
}

// The host's side of a fire: with the journal off, only the SDK's by-value
// hook name (too long for the short-string buffer) is allocated.
TEST(FrameAllocations, HostFiresAHookWithOnlyTheNameCopy) {
    FrameScene scene(VANDREL_PLUGIN_PATH, Phase::Flight);
    EXPECT_EQ(allocationsIn([&] { scene.tick(); }), 3);
    EXPECT_EQ(allocationsIn([&] { scene.overrideInput(); }), 3);
    host::Host bare;
    EXPECT_EQ(allocationsIn([&] { bare.frame(); }), 0);
}

// The journal on, with a sink that reads every call: the host's side of a
// frame allocates exactly what it does with the journal off. A record is
// built on the stack, its texts and object names are views.
TEST(FrameAllocations, TheJournalOnAddsNoAllocationToAFrame) {
    FrameScene scene(VANDREL_PLUGIN_PATH, Phase::Flight);
    struct EntryPoint {
        const char* name;
        std::function<void()> call;
    };
    const EntryPoint entryPoints[] = {
        {"onTick", [&] { scene.tick(); }},
        {"lockInput", [&] { scene.overrideInput(); }},
        {"drawHud", [&] { scene.draw(); }},
    };
    for (const auto& entryPoint : entryPoints) entryPoint.call();  // the first call of a path may differ
    long off[std::size(entryPoints)];
    for (std::size_t i = 0; i < std::size(entryPoints); ++i) off[i] = allocationsIn(entryPoints[i].call);

    std::size_t records = 0;
    scene.host().journal().setSink([&](const host::JournalRecord&) { ++records; });
    for (std::size_t i = 0; i < std::size(entryPoints); ++i) {
        const std::size_t before = records;
        EXPECT_EQ(allocationsIn(entryPoints[i].call), off[i]) << entryPoints[i].name;
        EXPECT_GT(records, before) << entryPoints[i].name << ": the sink saw the frame's calls";
    }
}

// drawHud: the SDK takes each text by value, so a text longer than the
// short-string buffer ("Saves/Attempts: 0/0") costs one allocation; the
// shorter ones none. The canvas keeps each text by moving it.
TEST(FrameAllocations, DrawHudAllocatesOnlyTheLongTextArgument) {
    FrameScene scene(VANDREL_PLUGIN_PATH, Phase::Hold);
    const auto& drawable = scene.hudDrawable();
    scene.draw();
    scene.host().canvas().texts.reserve(8);
    EXPECT_EQ(allocationsIn([&] {
                  scene.host().canvas().texts.clear();
                  drawable(scene.canvas());
              }),
              3);
}

}  // namespace
