#pragma once

// What a simulated run is given: the plugin, who drives, the pace, the seed,
// the commands, the time allowed and the bounds of its outputs. Each
// setting a person can give is described once in setting_table.h (its
// option, range, help and its name in the records); the defaults are the
// initialisers here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "trovekmod/value_types.h"
#include "sim/output_limits.h"
#include "sim/page_screen.h"

namespace sim {

class LibraryCopies;

// Who drives the car: the keeper bot, or a person (at the play window, or
// played again from their recorded run).
enum class Driver { Bot, Person };

// The driver's name in the trace's session line and the summary.
const char* driverName(Driver driver);

struct SimSettings {
    std::string pluginPath;
    Driver driver = Driver::Bot;
    int frameHz = 120;
    double keeperSkill = 0.5;
    std::optional<std::uint32_t> seed;  // srand(seed) before the load; none: nothing seeds rand()
    std::string exec;                   // console commands before the drill
    double maxSeconds = 900.0;          // simulated time allowed for the drill to complete
    bool realtime = false;              // pace frames to the wall clock
    // The most the trace and the replay page's recording may hold, in MB as
    // given (messages quote them so); the bytes are the nearest whole byte.
    double traceLimitMb = static_cast<double>(kDefaultTraceLimitBytes) / kBytesPerMb;
    double replayLimitMb = static_cast<double>(kDefaultReplayLimitBytes) / kBytesPerMb;
    // The world's GenerateShot; none: the ballistic shot (ballistic_shot.h).
    // Tests put a world of their own here.
    std::function<Vector(Vector start, Vector target, float speed)> generateShot;
    // Makes the settings page's screen when a person first shows it; none:
    // a shown page is not drawn.
    PageScreenMaker pageScreens;
    // Where each load takes the library from: private copies of it
    // (library_copies.h), which must outlive the session; none: the file
    // itself.
    LibraryCopies* libraries = nullptr;

    std::uint64_t traceLimitBytes() const;
    std::uint64_t replayLimitBytes() const;
};

}  // namespace sim
