// A thousand loads and unloads of the real plugin library in one host, some
// with a run under way when the unload comes. Nothing may stay behind: no
// hook or drawable in the host's tables, no mapped image, no leaked memory.
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <string_view>

#include "host/host.h"
#include "host/loader.h"
#include "kit/host_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#  define VANDREL_LEAK_CHECK 1
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define VANDREL_LEAK_CHECK 1
#  endif
#endif
#if defined(VANDREL_LEAK_CHECK)
#  include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kCycles = 1000;

// Whether the plugin's image is still mapped into the process.
bool pluginMapped() {
    int found = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            if (std::string_view(info->dlpi_name) == VANDREL_PLUGIN_PATH) ++*static_cast<int*>(data);
            return 0;
        },
        &found);
    return found != 0;
}

enum class Cycle { LoadOnly, InterruptedInFlight, InterruptedBeforeFirstTick, EndedThenUnloaded };

TEST(LoadAndUnload, AThousandCyclesLeaveNoHandleNoImageAndNoLeak) {
    host::Host host;
    int shotsInFlightAtUnload = 0;
    for (int i = 0; i < kCycles; ++i) {
        const auto cycle = static_cast<Cycle>(i % 4);
        {
            host::LoadedPlugin plugin(host, VANDREL_PLUGIN_PATH);
            ASSERT_TRUE(pluginMapped()) << "cycle " << i;
            switch (cycle) {
                case Cycle::LoadOnly: break;
                case Cycle::InterruptedInFlight:
                    host.world().ball.velocity = {};
                    testkit::startRunAndFireFirstShot(host);
                    // The ball flies: the shot was fired and not yet counted.
                    shotsInFlightAtUnload += host.world().ball.velocity.Y < 0.0f;
                    break;
                case Cycle::InterruptedBeforeFirstTick: host.console().execute("beginVandrel"); break;
                case Cycle::EndedThenUnloaded:
                    testkit::startRunAndFireFirstShot(host);
                    host.console().execute("exitVandrel; vandrel_difficulty " + std::to_string(i % 1000));
                    break;
            }
            plugin.unload();
            ASSERT_EQ(plugin.leftoverAtUnload(), 0) << "cycle " << i;
        }
        ASSERT_EQ(host.hooks().count(), 0) << "cycle " << i;
        ASSERT_EQ(host.drawables().count(), 0) << "cycle " << i;
        ASSERT_EQ(host.executeQueue().count(), 0) << "cycle " << i;
        ASSERT_FALSE(pluginMapped()) << "the library is still mapped after unload " << i;
    }
    EXPECT_EQ(shotsInFlightAtUnload, kCycles / 4);
    EXPECT_EQ(host.exceptionsCaught(), 0);
#if defined(VANDREL_LEAK_CHECK)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found leaks; see its report above";
#endif
}

}  // namespace
