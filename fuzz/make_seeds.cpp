// Writes the seed inputs of the fuzzing corpus: real event sequences that
// play whole shots, so that mutations start from deep inside a run.
//   vandrel-fuzz-seeds DIR
//   vandrel-fuzz-seeds --near-planted-fault DIR   (the planted fault's test)
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "drill/engine.h"
#include "fuzz/host_events.h"

namespace {

using namespace fuzzing;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kVariables = static_cast<int>(std::size(drill::kConsoleVariables));

// The rows of the variables the seeds set by name.
constexpr int kDisableControls = static_cast<int>(drill::variableIndex("disableControls"));
constexpr int kPreShotMovement = static_cast<int>(drill::variableIndex("preShotMovement"));
constexpr int kDifficulty = static_cast<int>(drill::variableIndex("vandrel_difficulty"));
constexpr int kRandomSpawns = static_cast<int>(drill::variableIndex("enable_random_spawns"));
constexpr double kFrame120 = 1000.0 / 120.0;

Frame frame(double step, int repeat = 1, bool touch = false) { return Frame{step, repeat, touch}; }

// From a reset due on the next frame to a shot in flight: the reset, the end
// of the car-ready wait (ball staged, shot planned), one pre-shot move, and a
// step past the latest fire time.
void upToFlight(EventWriter& w) {
    w << frame(16) << frame(751) << frame(201) << frame(2001);
}

// The car touches the ball; the hold ends in a save; the pause runs out.
void save(EventWriter& w) { w << frame(16, 1, true) << frame(251) << frame(501); }

// The ball is put past the goal line; the next tick counts the goal, the one
// after leaves the pause (its deadline passed during the aim).
void goal(EventWriter& w) { w << BallLocation{{0.0f, -5300.0f, 100.0f}} << frame(16) << frame(16); }

// A whole run in a sixth of an input: one event per shot, six frames that
// each step past every deadline with the car touching the ball (touch and
// hold, pause, reset, car ready, fire), and every seventh shot a goal: the
// ball put past the line in flight, five frames. The run ends on the reset
// after the drill's last shot; the HUD keeps the completion line.
EventWriter fullRun() {
    EventWriter w;
    w << Notifier{true, ""} << frame(2001, 3, true);  // reset, car ready, fire
    for (int shot = 0; shot < kShotsPerRun; ++shot) {
        if (shot % 7 == 6) {
            w << BallLocation{{0.0f, -5300.0f, 100.0f}} << frame(2001, 5, true);
        } else {
            w << frame(2001, kMaxRepeat, true);
        }
    }
    w << Draw{} << Notifier{false, ""} << frame(16);
    return w;
}

// The planted fault's seed is longer than the inputs' limit, and its test
// runs both lanes with -max_len at this: four fifths of it is the filler
// below, where most single-byte mutations have a chance at the fault.
constexpr std::size_t kNearPlantedFaultBytes = 1024;

// One bit from the fault planted in the test library (fuzz/planted_fault.h),
// many times over: a whole run of saves, a restart of the completed drill,
// the object released with the library kept, then the Execute queue run
// again and again (an empty queue: nothing happens). Bit 3 of any of those
// events' bytes makes it "beginVandrel", with the next byte as its first
// value (even: begin), which reaches the freed engine.
EventWriter nearPlantedFault() {
    EventWriter w;
    w << Notifier{true, ""} << frame(2001, 3, true);
    for (int shot = 0; shot < kShotsPerRun; ++shot) w << frame(2001, kMaxRepeat, true);
    w << Notifier{true, ""} << Release{};
    while (w.bytes().size() < kNearPlantedFaultBytes) w << RunQueue{};
    return w;
}

// A host that keeps the library loaded and creates the plugin object again,
// with the first object's callbacks still in its tables: changes, commands
// and frames between the release and the new object, and after it.
EventWriter recreateInLoadedLibrary() {
    EventWriter w;
    w << Notifier{true, ""};
    upToFlight(w);
    w << Release{} << CvarSet{kDifficulty, "250"} << CvarSet{kDisableControls, "0"} << Notifier{true, ""}
      << frame(16, 2) << RunQueue{};
    w << Recreate{} << CvarSet{kDifficulty, "100"} << CvarSet{kPreShotMovement, "0"} << CvarSet{kRandomSpawns, "1"}
      << Notifier{true, ""};
    upToFlight(w);
    save(w);
    w << Recreate{} << frame(16, 2) << CvarSet{kDifficulty, "999"} << Notifier{true, "again"};
    upToFlight(w);
    goal(w);
    w << Recreate{} << Recreate{} << CvarSet{kDisableControls, "1"} << Unload{} << CvarSet{kDifficulty, "5"}
      << Recreate{} << CvarSet{kDifficulty, "6"};
    return w;
}

// Clicks on every control of the settings page between other events: the
// switches flipped and flipped back, the slider dragged from end to end, the
// start button clicked with and without a run, presses released elsewhere.
EventWriter settingsPage() {
    using S = SettingsFrame;
    constexpr int kWarpSwitch = S::controlOf("preShotMovement");
    constexpr int kControlsSwitch = S::controlOf("disableControls");
    constexpr int kSpawnsSwitch = S::controlOf("enable_random_spawns");
    constexpr int kSlider = S::controlOf("vandrel_difficulty");
    EventWriter w;
    w << S{S::Nowhere, 0.0f, false, false};
    for (int control : {kWarpSwitch, kControlsSwitch, kSpawnsSwitch}) w << S{control, 0.5f, false, true};
    w << S{kSlider, 0.0f, false, true} << S{kSlider, 1.0f, false, true} << S{kSlider, 0.4f, false, true};
    w << S{S::Button, 0.5f, false, true} << frame(16);
    upToFlight(w);
    w << S{kControlsSwitch, 0.5f, false, true} << S{kSlider, 0.7f, true, false} << S{kSlider, 0.2f, true, false};
    w << S{kSlider, 0.2f, false, false} << frame(16);
    save(w);
    // Pressed on one switch, released on another.
    w << S{kWarpSwitch, 0.5f, true, false} << S{kSpawnsSwitch, 0.5f, false, false};
    w << S{S::Button, 0.5f, false, true} << S{S::Button, 0.5f, false, true} << RunQueue{};
    w << CvarSet{kDifficulty, "250.5"} << S{S::Nowhere, 0.0f, false, false} << CvarSet{kDifficulty, "1e30"}
      << S{kSlider, 0.5f, false, false};
    for (int control : {kWarpSwitch, kControlsSwitch, kSpawnsSwitch}) w << S{control, 0.5f, false, true};
    w << frame(16, 4);
    return w;
}

// The start button's Execute item queued, then the library unloaded and
// loaded again, or the plugin object released or created again, before the
// host runs it.
EventWriter executeAcrossUnload() {
    using S = SettingsFrame;
    EventWriter w;
    w << S{S::Button, 0.5f, false, true} << Unload{} << RunQueue{} << Reload{} << RunQueue{} << frame(16);
    w << S{S::Button, 0.5f, false, true} << Release{} << RunQueue{} << Recreate{} << frame(16);
    w << S{S::Button, 0.5f, false, true} << Recreate{} << frame(16) << frame(751);
    w << S{S::Button, 0.5f, false, true} << S{S::Button, 0.5f, false, true} << Reload{} << frame(16);
    w << S{S::Button, 0.5f, false, true} << frame(16);
    upToFlight(w);
    w << S{S::Button, 0.5f, false, true} << Release{} << frame(16) << Recreate{} << RunQueue{};
    return w;
}

// A variable changed while the plugin tears a run down, at each of the
// teardown's calls to the host: in "exitVandrel", a release or an unload.
EventWriter teardownValueChange(int how) {
    EventWriter w;
    for (int at = 0; at < Teardown::kCalls; ++at) {
        w << Notifier{true, ""};
        upToFlight(w);
        w << Teardown{how, at, (at + how) % kVariables, at % 2 == 0 ? "250" : "0"};
        if (how == Teardown::ReleaseObject) w << Recreate{};
        if (how == Teardown::UnloadLibrary) w << Reload{};
    }
    w << Teardown{how, 0, kDifficulty, "400"} << frame(16);
    return w;
}

EventWriter settingsAndRestart() {
    EventWriter w;
    w << CvarSet{kDifficulty, "1221"} << CvarSet{kDisableControls, "0"} << CvarSet{kPreShotMovement, "0"}
      << CvarSet{kRandomSpawns, "1"};
    w << Notifier{true, "with some words"};
    for (int shot = 0; shot < 3; ++shot) {
        upToFlight(w);
        save(w);
    }
    upToFlight(w);
    w << Notifier{true, ""};  // again, with the shot in flight
    upToFlight(w);
    goal(w);
    w << CvarSet{kDifficulty, "100000"} << CvarSet{kDisableControls, "1"};
    upToFlight(w);
    save(w);
    w << Notifier{false, "now please"} << frame(16, 3) << Notifier{false, ""} << Notifier{true, ""} << frame(16);
    return w;
}

EventWriter hostileWorld() {
    EventWriter w;
    w << Notifier{true, ""} << frame(16);
    w << BallRadius{kNaN} << frame(751) << BallRadius{1e38f} << frame(16) << BallRadius{-1.0f} << frame(16);
    w << BallRadius{0.0f} << frame(16) << BallRadius{91.25f} << frame(16);
    w << Presence{Presence::What::Ball} << frame(2001) << Presence{Presence::What::Ball};
    w << Presence{Presence::What::CarCount, 0} << frame(16) << InputFire{} << Presence{Presence::What::CarCount, 1};
    w << Presence{Presence::What::Controller} << InputFire{} << frame(16) << Presence{Presence::What::Controller};
    w << frame(16) << BallLocation{{kNaN, kNaN, kNaN}} << frame(16) << BallLocation{{0.0f, -5300.0f, 100.0f}};
    w << frame(16) << frame(0) << frame(-5000) << frame(16, kMaxRepeat) << SetClock{1e18} << frame(16);
    w << Presence{Presence::What::GameEvent} << frame(751, 3) << Presence{Presence::What::GameEvent};
    w << Presence{Presence::What::ResetBalls} << frame(751, 3) << Presence{Presence::What::ResetBalls};
    w << SetClock{std::numeric_limits<double>::infinity()} << frame(16, 2) << SetClock{1767225600000.0};
    w << CarLocation{{0.0f, -4000.0f, 17.0f}} << frame(16) << CarLocation{{kNaN, kNaN, kNaN}} << frame(751, 2);
    w << BallVelocity{{1e38f, -1e38f, kNaN}} << Touch{} << Tick{} << Draw{} << RunQueue{} << frame(16, 4, true);
    return w;
}

EventWriter unloadMidRun() {
    EventWriter w;
    w << Notifier{true, ""};
    upToFlight(w);
    w << Unload{} << frame(16, 2) << Touch{} << Reload{} << Notifier{true, ""};
    upToFlight(w);
    save(w);
    upToFlight(w);
    w << Reload{} << frame(16, 3) << Notifier{true, ""} << frame(16) << Unload{};
    return w;
}

EventWriter consoleNoise() {
    EventWriter w;
    w << ConsoleLine{"beginVandrel {} %s %n; exitVandrel \"a;b\"; vandrel_difficulty"};
    w << ConsoleLine{"vandrel_difficulty 1 2"} << ConsoleLine{"BEGINVANDREL"} << ConsoleLine{";;;"};
    w << CvarSet{kDifficulty, std::string(10000, '9')} << ConsoleLine{std::string(10000, 'x')};
    w << Notifier{true, "%n%n%n {0} \"unterminated"};
    w << frame(kFrame120, 4, true) << frame(kFrame120, 4) << Notifier{false, std::string(300, ';')};
    return w;
}

// Each variable set to each kind of text a player may type.
EventWriter variableNoise() {
    EventWriter w;
    w << Notifier{true, ""};
    for (const char* value : {"", "abc", "nan", "inf", "-inf", "1e40", "\" 12 \"", "0x10", "1,5", "1220"}) {
        for (int variable = 0; variable < kVariables; ++variable) w << CvarSet{variable, value};
    }
    w << frame(kFrame120, 4, true);
    return w;
}

EventWriter realTime() {
    EventWriter w;
    w << Notifier{true, ""};
    // The car-ready wait and the longest fire delay, 2.75 s, at 120 frames a second.
    for (int burst = 0; burst < 55; ++burst) w << frame(kFrame120, kMaxRepeat, burst % 16 == 15);
    w << InputFire{{0.5f, -1.0f}} << frame(kFrame120, 4);
    return w;
}

bool write(const std::string& dir, const char* name, const EventWriter& w, std::size_t limit = kMaxInputBytes) {
    const std::string path = dir + "/" + name;
    // Longer, libFuzzer would cut it short when it reads the corpus.
    if (w.bytes().size() > limit) {
        std::fprintf(stderr, "vandrel-fuzz-seeds: %s is %zu bytes, over the inputs' limit of %zu\n", name,
                     w.bytes().size(), limit);
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(w.bytes().data()), static_cast<std::streamsize>(w.bytes().size()));
    if (!out) {
        std::fprintf(stderr, "vandrel-fuzz-seeds: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), w.bytes().size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--near-planted-fault") {
        return write(argv[2], "near-planted-fault", nearPlantedFault(), kNearPlantedFaultBytes) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: vandrel-fuzz-seeds DIR\n       vandrel-fuzz-seeds --near-planted-fault DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = write(dir, "seed-full-run", fullRun());
    ok = write(dir, "seed-settings-and-restart", settingsAndRestart()) && ok;
    ok = write(dir, "seed-hostile-world", hostileWorld()) && ok;
    ok = write(dir, "seed-unload-mid-run", unloadMidRun()) && ok;
    ok = write(dir, "seed-console-noise", consoleNoise()) && ok;
    ok = write(dir, "seed-variable-noise", variableNoise()) && ok;
    ok = write(dir, "seed-real-time", realTime()) && ok;
    ok = write(dir, "seed-recreate-in-loaded-library", recreateInLoadedLibrary()) && ok;
    ok = write(dir, "seed-settings-page", settingsPage()) && ok;
    ok = write(dir, "seed-execute-across-unload", executeAcrossUnload()) && ok;
    ok = write(dir, "seed-teardown-in-exit", teardownValueChange(Teardown::Exit)) && ok;
    ok = write(dir, "seed-teardown-in-release", teardownValueChange(Teardown::ReleaseObject)) && ok;
    ok = write(dir, "seed-teardown-in-unload", teardownValueChange(Teardown::UnloadLibrary)) && ok;
    return ok ? 0 : 1;
}
