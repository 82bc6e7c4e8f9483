// Proves that what crosses the host boundary has the MSVC ABI's layouts and
// ownership rules, by reading objects made in another module byte by byte at
// Visual Studio's offsets (release /MD, x64), and by counting which module
// frees a by-value argument. A GCC/libstdc++ build fails every one of these.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "abi_probe.h"
#include "allocation_counter.h"
#include "host/host.h"
#include "host/loader.h"
#include "plugin_path.h"

namespace {

// Visual Studio's layouts: basic_string is a 16-byte buffer-or-pointer, the
// size at 16 and the capacity at 24 (15 characters fit inline); function
// keeps its callable in place and the pointer to it at 56; shared_ptr is the
// object pointer then the count block; vector is first, last, end.
constexpr std::size_t kStringSize = 32;
constexpr std::size_t kFunctionSize = 64;
constexpr std::size_t kSharedPtrSize = 16;
constexpr std::size_t kVectorSize = 24;
// These stop the build if the program's own library has other layouts. They say nothing about the
// DLL, whose sizes are compared when the tests run.
static_assert(sizeof(std::string) == kStringSize);
static_assert(sizeof(std::function<void()>) == kFunctionSize);
static_assert(sizeof(std::shared_ptr<int>) == kSharedPtrSize);
static_assert(sizeof(std::vector<int>) == kVectorSize);

// Copies the bytes out rather than casting the pointer, so the read breaks no aliasing or
// alignment rule. T must be trivially copyable, and offset plus its size must stay inside the
// object.
template <typename T>
T fieldAt(const void* object, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(object) + offset, sizeof value);
    return value;
}

// The letters run from a to z and start over, so a shifted or cut text shows up: length 40 ends in
// n, since 39 % 26 is 13. The probe's makeString must follow the same pattern.
std::string expectedText(int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
    return text;
}

TEST(MsvcLayouts, SizesAreVisualStudiosInBothModules) {
    // The probe reports sizes worked out when the DLL was compiled, so a DLL built with other
    // library settings is caught here even when the program's own sizes are right.
    const abi_probe::Sizes probe = abi_probe::sizes();
    const struct {
        const char* type;
        std::size_t here;
        std::size_t inProbe;
        std::size_t expected;
    } cases[] = {
        {"std::string", sizeof(std::string), probe.string, kStringSize},
        {"std::function<void()>", sizeof(std::function<void()>), probe.function, kFunctionSize},
        {"std::shared_ptr<int>", sizeof(std::shared_ptr<int>), probe.sharedPtr, kSharedPtrSize},
        {"std::vector<int>", sizeof(std::vector<int>), probe.vector, kVectorSize},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.here, c.expected) << c.type << " in the program";
        EXPECT_EQ(c.inProbe, c.expected) << c.type << " in the DLL";
    }
}

TEST(StringAcrossTheBoundary, FieldsSitAtMsvcOffsets) {
    // Empty, short, the longest that fits inline, the shortest that does not, long.
    for (const int length : {0, 7, 15, 16, 40}) {
        SCOPED_TRACE(length);
        const std::string text = abi_probe::makeString(length);
        const std::string expected = expectedText(length);
        EXPECT_EQ(fieldAt<std::size_t>(&text, 16), static_cast<std::size_t>(length)) << "size at offset 16";
        const auto capacity = fieldAt<std::size_t>(&text, 24);
        // Fifteen characters and their terminator fill the 16-byte buffer exactly. At 16
        // characters the same bytes hold a pointer instead, so offset 0 is read differently in the
        // two branches.
        if (length <= 15) {
            EXPECT_EQ(capacity, 15u) << "an inline string's capacity at offset 24";
            // The one added to the length takes in the terminator, so the empty string still has
            // one byte compared.
            EXPECT_EQ(std::memcmp(&text, expected.c_str(), static_cast<std::size_t>(length) + 1), 0)
                << "the characters and their terminator are inline at offset 0";
            // The inline text starts at the string object's own address.
            EXPECT_EQ(static_cast<const void*>(text.data()), static_cast<const void*>(&text));
        } else {
            // A lower bound, because how far a long string's capacity is rounded up is the
            // library's choice.
            EXPECT_GE(capacity, static_cast<std::size_t>(length)) << "capacity at offset 24";
            const auto* heap = fieldAt<const char*>(&text, 0);
            EXPECT_EQ(heap, text.data()) << "a long string's pointer at offset 0";
            EXPECT_EQ(std::string(heap, static_cast<std::size_t>(length)), expected);
        }
        EXPECT_EQ(text, expected);
    }
}

TEST(StringAcrossTheBoundary, ByValueArgumentIsFreedOnceByTheCallee) {
    // MSVC's rule: the callee destroys a by-value argument. A 100-character
    // string's buffer is allocated here and must be freed by the probe, once,
    // and never here.
    const std::function<void(std::string)> sink = abi_probe::makeStringSink();
    const struct {
        // Both ways pass the string on by move. The buffer's pointer changes hands without a new
        // allocation, and the moved-from strings left on this side have no heap block to free.
        const char* how;
        std::function<void(std::string)> pass;
    } cases[] = {
        {"a plugin callback held in std::function", [&](std::string text) { sink(std::move(text)); }},
        {"an exported function", [](std::string text) { abi_probe::takeString(std::move(text)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A hundred characters are well past the 15 that fit inline, so there is a heap buffer to
        // follow. The different last letter lets the probe's first and last characters show that
        // the whole text arrived.
        std::string argument(100, 'x');
        argument.back() = 'y';
        // Kept as an address to compare with later. The buffer is gone after the call, so this
        // must not be read through.
        const void* buffer = argument.data();
        // Both counts are read after the argument is built, so that blocks freed while preparing
        // it do not count.
        const long probeFreedBefore = abi_probe::freedBlocks();
        const long freedHereBefore = allocation_counter::freed;

        c.pass(std::move(argument));

        EXPECT_EQ(abi_probe::lastReceived().size, 100u);
        EXPECT_EQ(abi_probe::lastReceived().first, 'x');
        EXPECT_EQ(abi_probe::lastReceived().last, 'y');
        EXPECT_EQ(abi_probe::freedBlocks() - probeFreedBefore, 1) << "the probe freed the argument's buffer once";
        EXPECT_EQ(abi_probe::lastFreedBlock(), buffer) << "what the probe freed is the argument's buffer";
        EXPECT_EQ(allocation_counter::freed - freedHereBefore, 0) << "the caller freed something too: a double free";
    }
}

TEST(FunctionAcrossTheBoundary, CallableIsStoredInPlaceWithItsPointerAt56) {
    const std::function<int()> made = abi_probe::makeFunction(21);
    // An assertion, because calling an empty function below would throw.
    ASSERT_TRUE(made);
    EXPECT_EQ(fieldAt<const void*>(&made, 56), static_cast<const void*>(&made))
        << "a small callable lives in the function's own storage, pointed at from offset 56";
    // The function made from 21 returns 42.
    EXPECT_EQ(made(), 42) << "the call runs the probe's code";
    // Had the copy taken over the pointer's value, it would point into the original's storage and
    // dangle once that was gone.
    const std::function<int()> copy = made;
    EXPECT_EQ(fieldAt<const void*>(&copy, 56), static_cast<const void*>(&copy)) << "a copy points at its own storage";
    EXPECT_EQ(copy(), 42);
    const std::function<int()> empty;
    EXPECT_EQ(fieldAt<const void*>(&empty, 56), nullptr) << "an empty function holds a null pointer at 56";
}

TEST(SharedPtrAcrossTheBoundary, ObjectThenCountBlockWithAtomicCounts) {
    std::shared_ptr<std::string> share = abi_probe::sharedText();
    ASSERT_TRUE(share);
    EXPECT_EQ(fieldAt<const void*>(&share, 0), static_cast<const void*>(share.get())) << "object pointer at 0";
    // The block's vtable pointer takes 8 bytes, which puts the two 32-bit counts at 8 and 12.
    const auto* counts = fieldAt<const unsigned char*>(&share, 8);
    ASSERT_NE(counts, nullptr) << "count block pointer at 8";
    // The count block: its vtable, then the use and weak counts.
    EXPECT_EQ(fieldAt<std::int32_t>(counts, 8), 2) << "uses: the probe's share and this one";
    // All the uses together hold one weak count, which keeps the block itself alive until the last
    // use has gone.
    EXPECT_EQ(fieldAt<std::int32_t>(counts, 12), 1) << "weaks: one for all the uses";
    {
        // A copy made here raises the count the probe also uses, from 2 to 3. The end of the scope
        // brings it back to 2 before the probe lets go of its share.
        const std::shared_ptr<std::string> another = share;
        EXPECT_EQ(fieldAt<std::int32_t>(counts, 8), 3);
    }
    abi_probe::dropSharedText();
    EXPECT_EQ(share.use_count(), 1) << "the probe's release is seen here";
    // The text is still readable after the probe's release because this share keeps it alive.
    EXPECT_EQ(*share, "held by the probe");
}

TEST(VectorAcrossTheBoundary, FirstLastEndAndFreedByTheReceiver) {
    std::vector<int> values = abi_probe::makeVector(5);
    const auto* first = fieldAt<const int*>(&values, 0);
    EXPECT_EQ(first, values.data()) << "first at 0";
    // Last is one past the final element, five ints or 20 bytes after first. The end of storage
    // may lie further on, so it gets a lower bound.
    EXPECT_EQ(fieldAt<const int*>(&values, 8), first + 5) << "last at 8";
    EXPECT_GE(fieldAt<const int*>(&values, 16), first + 5) << "end of storage at 16";
    EXPECT_EQ(values, (std::vector<int>{0, 10, 20, 30, 40}));
    const long freedHereBefore = allocation_counter::freed;
    // Asking for one more than the capacity forces a new block, whatever capacity the probe's
    // vector came with.
    values.reserve(values.capacity() + 1);  // moves: the probe's block is freed here, to the one CRT heap
    EXPECT_EQ(allocation_counter::freed - freedHereBefore, 1);
    // After the move first no longer points at live storage. It serves as an address to compare
    // and nothing more.
    EXPECT_EQ(allocation_counter::lastFreed.load(), static_cast<const void*>(first));
}

TEST(ExceptionAcrossTheBoundary, ThrownInTheDllCaughtHereAsStdException) {
    // One message fits in a string's inline buffer and the other needs the heap, so the text must
    // survive the trip either way.
    for (const std::string message : {std::string("short"), std::string(200, 'm')}) {
        try {
            abi_probe::throwRuntimeError(message);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const std::exception& caught) {
            EXPECT_EQ(caught.what(), message);
            // The cast goes by run-time type information, so it works only if the DLL's
            // runtime_error and the program's are recognised as the same type.
            EXPECT_NE(dynamic_cast<const std::runtime_error*>(&caught), nullptr) << "the type is lost across modules";
        }
    }
}

TEST(ThreadSafeStatics, ALocalStaticInTheDllIsInitialisedOnceUnderConcurrency) {
    std::vector<std::thread> threads;
    // Sized before the first thread starts and never resized, so each thread can write its own
    // element without a lock.
    std::vector<int> seen(8, 0);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = abi_probe::staticInitialisations(); });
    }
    // The results may be read only after every thread has been joined.
    for (auto& thread : threads) thread.join();
    for (const int runs : seen) EXPECT_EQ(runs, 1) << "a thread saw the initialiser run more or less than once";
}

// Each module links its own variable of this name. Here it means the program's, so the DLL's has
// to be fetched through a call.
extern "C" std::uintptr_t __security_cookie;
// The value the variable holds until the module's startup code replaces it.
constexpr std::uintptr_t kUnseededCookie = 0x00002B992DDFA232ull;

TEST(StackCookies, EachModuleSeedsItsOwnCookie) {
    const std::uintptr_t probe = abi_probe::securityCookie();
    for (const std::uintptr_t cookie : {probe, __security_cookie}) {
        EXPECT_NE(cookie, kUnseededCookie) << "still Visual Studio's default: never seeded";
        // Shifting right by 48 leaves just the top 16 of the 64 bits.
        EXPECT_EQ(cookie >> 48, 0u) << "the top 16 bits are kept clear";
    }
    EXPECT_NE(probe, __security_cookie) << "two modules with the same cookie";
}

TEST(StackCookies, AnOverrunEndsTheProcessBeforeTheFunctionReturns) {
    // Runs in this process as a control: a call that stays inside the buffer must return normally,
    // or the death below would prove nothing about the overrun.
    EXPECT_GT(abi_probe::fillStackBuffer(8), 0) << "eight bytes fit";
    // In a child process (GoogleTest's death test): the overrun must end it
    // with STATUS_STACK_BUFFER_OVERRUN before the function returns into the
    // overwritten frame.
    EXPECT_EXIT(
        {
            abi_probe::fillStackBuffer(64);
            std::exit(3);  // the overrun went unnoticed
        },
        ::testing::ExitedWithCode(static_cast<int>(0xC0000409u)), "");
}

TEST(RealPluginAcrossTheBoundary, SettingsTitleIsAnMsvcInlineString) {
    // Declared before the plugin, so it is destroyed after it and outlives the plugin that was
    // loaded with it.
    host::Host host;
    host::LoadedPlugin plugin(host, host_check::pluginPathAnsi());
    // An assertion, since the next lines call through this pointer.
    ASSERT_NE(plugin.settingsWindow(), nullptr) << "the plugin object is not a settings window across the boundary";
    const std::string title = plugin.settingsWindow()->GetSettingsTitle();
    // Eight bytes are the seven letters and the terminator.
    EXPECT_EQ(std::memcmp(&title, "Vandrel", 8), 0) << "\"Vandrel\" and its terminator inline at offset 0";
    EXPECT_EQ(fieldAt<std::size_t>(&title, 16), 7u) << "size at 16";
    EXPECT_EQ(fieldAt<std::size_t>(&title, 24), 15u) << "capacity at 24";
    plugin.unload();
}

}  // namespace
