// The drill's promises checked after every host event: zone weights, input locks, console lines, variables.
//
// Index of this file:
//   [SECTION] Zone weights, inputs and difficulty
//   [SECTION] Set-up and the plugin object
//   [SECTION] Variables and unload
//   [SECTION] Console lines and shots
//   [SECTION] After each event
//   [SECTION] The HUD
//   [SECTION] Input locks
//   [SECTION] The settings page
#include "fuzz/drill_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "drill/console_lines.h"
#include "drill/drill_math.h"
#include "drill/engine.h"
#include "drill/hud_layout.h"
#include "fuzz/host_events.h"
#include "host/objects.h"

namespace fuzzing {

namespace {

// ---------------------------------------------------------------- [SECTION] Zone weights, inputs and difficulty
constexpr std::string_view kStartLine = drill::kStartLine;
// The prefixes are the drill's own constants, so a reworded console line cannot slip past the
// checks that look for it.
constexpr std::string_view kSpeedPrefix = drill::kSpeedLinePrefix;
constexpr std::string_view kDifficultyPrefix = drill::kDifficultyLinePrefix;
using drill::kSpeedCap;

// The save points of the zone table's weights, as the drill promises them;
// any other weight is no zone.
std::optional<int> pointsForWeight(float weight) {
    // The points are written out instead of taken from savePoints(), so an error there shows up as
    // a wrong score. For weight 0.75, 10 / 0.75 is 13.33, cut to 13.
    constexpr struct {
        float weight;
        int points;
    } kZonePoints[] = {{0.1f, 100}, {0.5f, 20}, {0.25f, 40}, {0.75f, 13}};
    for (const auto& zone : kZonePoints) {
        // Exact comparison is right here: the same float literals give the same values in the zone
        // table, and a weight that is merely close is no zone.
        if (weight == zone.weight) return zone.points;
    }
    return std::nullopt;
}

// Comparing bytes tells 0.0 from -0.0 and lets a NaN equal its own copy, where == would do the
// opposite in both cases.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Neutral means all seven axes are exactly +0.0 and all five button fields are zero; an axis of
// -0.0 fails.
bool isNeutral(const ControllerInput& in) {
    for (float f : {in.Throttle, in.Steer, in.Pitch, in.Yaw, in.Roll, in.DodgeForward, in.DodgeStrafe}) {
        if (!sameBits(f, 0.0f)) return false;
    }
    return in.Handbrake == 0 && in.Jump == 0 && in.ActivateBoost == 0 && in.HoldingBoost == 0 && in.Jumped == 0;
}

// Bitwise comparison matters for odd inputs: a NaN axis passed through unchanged must still count
// as the same input.
bool sameInput(const ControllerInput& a, const ControllerInput& b) {
    return sameBits(a.Throttle, b.Throttle) && sameBits(a.Steer, b.Steer) && sameBits(a.Pitch, b.Pitch) &&
           sameBits(a.Yaw, b.Yaw) && sameBits(a.Roll, b.Roll) && sameBits(a.DodgeForward, b.DodgeForward) &&
           sameBits(a.DodgeStrafe, b.DodgeStrafe) && a.Handbrake == b.Handbrake && a.Jump == b.Jump &&
           a.ActivateBoost == b.ActivateBoost && a.HoldingBoost == b.HoldingBoost && a.Jumped == b.Jumped;
}

// The engine's factor for a difficulty value, in the engine's own precision.
float difficultyFactorFor(float value) {
    // The subtraction is in float and the division in double, rounded to float at the end. The
    // result is later compared bit for bit, so this order must match the engine's. A value of 400
    // gives 600 / 1000, that is 0.6f.
    const float remaining = 1000.0f - value;
    return static_cast<float>(static_cast<double>(remaining) / 1000.0);
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Set-up and the plugin object
// Watches one of the plugin's variables from the host's side: a value-changed
// callback of the fuzzer's own, beside the plugin's.
struct CvarObserver {
    DrillChecks* checks;
    // Index into drill::kConsoleVariables, which also picks the slot in the expected switches.
    int variable;
    void operator()(std::string, CVarWrapper cvar) const { checks->onVariableChanged(variable, cvar); }
};

// Both callbacks capture this object's address, so it must neither move nor be destroyed while the
// host can still log a line or generate a shot.
DrillChecks::DrillChecks(host::Host& host, bool verbose) : host_(host) {
    host_.consoleLog().setEcho([this, verbose](const std::string& line) {
        // The echo comes before the check, so in verbose mode a line that breaks a promise is
        // printed ahead of the failure.
        if (verbose) std::fprintf(stderr, "    | %s\n", line.c_str());
        onConsoleLine(line);
    });
    host_.world().generateShot = [this](Vector start, Vector target, float speed) {
        return onShotFired(start, target, speed);
    };
}

// Never returns. Callers count on that: after a failed null test they go on to use the pointer
// with no branch of their own.
void DrillChecks::fail(const std::string& what) const {
    // Outside an event there is nothing to describe, so the message falls back on the context
    // text.
    const std::string after =
        event_ != nullptr ? "event " + std::to_string(eventNumber_) + " (" + describe(*event_) + ")" : context_;
    std::fprintf(stderr, "\n*** drill invariant broken after %s:\n*** %s\n", after.c_str(), what.c_str());
    std::abort();
}

// Reduces a run to the values that mirror console variables. Switches keep their row number in the
// table, and rows of another kind leave their slot at its default, so two results can be compared
// whole.
DrillChecks::Settings DrillChecks::settingsOf(const RunState& run) {
    Settings settings;
    for (std::size_t i = 0; i < std::size(drill::kConsoleVariables); ++i) {
        const drill::ConsoleVariable& row = drill::kConsoleVariables[i];
        if (row.mirror == drill::Mirror::Switch) settings.switches[i] = run.*row.flag;
    }
    settings.difficultyFactor = run.difficultyFactor;
    return settings;
}

void DrillChecks::beginInput() {
    // The previous input's variables are gone, and the observers with them.
    watching_ = {};
    context_.clear();
    event_ = nullptr;
    objectLive_ = false;
    objectNumber_ = 0;
    // A default RunState supplies the expected values, so a changed default there needs no change
    // here.
    expected_ = settingsOf(RunState{});
    difficultyChanges_ = 0;
    difficultyLines_ = 0;
    startLinesInEvent_ = 0;
    // Items left from the previous input would otherwise be expected in the new input's queue.
    queuedBy_.clear();
    mouseDown_ = false;
    pressedOn_ = SettingsFrame::Nowhere;
    startOfRun();
}

// Runs at every start line as well as for a new input or object, since the counters it clears are
// per run.
void DrillChecks::startOfRun() {
    shotsFired_ = 0;
    // The host's explosion count is never reset here, so the run's goals are measured as the rise
    // above this mark.
    explosionsBefore_ = host_.world().explosions;
    // Clearing the speed makes a shot fail unless this run has logged its own speed line first.
    plannedSpeed_.reset();
    lastSaves_ = 0;
    lastAttempts_ = 0;
    expectedScore_ = 0;
}

void DrillChecks::objectCreated(std::uint64_t number) {
    objectLive_ = true;
    objectNumber_ = number;
    // A new object starts from the defaults again, whatever the variables were changed to under an
    // earlier one.
    expected_ = settingsOf(RunState{});
    startOfRun();
    watchVariables();
}

// The entries in queuedBy_ stay: items queued by the released object may still run, and are then
// expected to start nothing.
void DrillChecks::objectReleased() { objectLive_ = false; }

// ---------------------------------------------------------------- [SECTION] Variables and unload
void DrillChecks::watchVariables() {
    // Once per variable: the variables and their callbacks outlive a plugin
    // object that is released in the loaded library.
    for (int variable = 0; variable < static_cast<int>(std::size(drill::kConsoleVariables)); ++variable) {
        const char* name = drill::kConsoleVariables[variable].name;
        host::Cvar* cvar = host_.console().findCvar(name);
        if (cvar == nullptr) fail(std::string("the plugin registered no variable ") + name);
        auto& watched = watching_[static_cast<std::size_t>(variable)];
        // A second observer on the same variable would count each difficulty change twice and
        // break the match with the logged lines.
        if (!watched) cvar->callbacks.push_back(CvarObserver{this, variable});
        watched = true;
    }
}

// Records what the engine should now hold; checkEngine compares it with what the engine does hold
// after the event.
void DrillChecks::onVariableChanged(int variable, CVarWrapper cvar) {
    switch (drill::kConsoleVariables[variable].mirror) {
        case drill::Mirror::Switch: expected_.switches[static_cast<std::size_t>(variable)] = cvar.getBoolValue(); break;
        case drill::Mirror::Difficulty:
            expected_.difficultyFactor = difficultyFactorFor(cvar.getFloatValue());
            // Only a live object can log the change, so changes made without one are left out of
            // the count of expected lines.
            if (objectLive_) ++difficultyChanges_;
            break;
    }
}

void DrillChecks::libraryUnloaded(int leftover) {
    objectLive_ = false;
    // The host dropped every value-changed callback, the observers too.
    watching_ = {};
    if (leftover != 0) fail(std::to_string(leftover) + " hooks or drawables left in the host's tables at unload");
    // The tables are counted here as well, independently of the number the caller passed in.
    if (host_.hooks().count() != 0 || host_.drawables().count() != 0 || host_.executeQueue().count() != 0) {
        fail("the host still holds plugin callbacks after unload");
    }
    // The unload dropped whatever was queued, unrun.
    queuedBy_.clear();
}

// ---------------------------------------------------------------- [SECTION] Console lines and shots
void DrillChecks::onConsoleLine(const std::string& line) {
    if (line == kStartLine) {
        if (!objectLive_) fail("a run started with no plugin object");
        // Counted per event, so that checkExecuteQueue can match the runs started with the items
        // that ran.
        ++startLinesInEvent_;
        startOfRun();
    } else if (line.starts_with(kSpeedPrefix)) {
        // The whole rest of the line must be a number: "12a" stops short of the end and an empty
        // rest gives an error. A minus sign parses, and the range test then rejects it.
        int speed = -1;
        const char* first = line.data() + kSpeedPrefix.size();
        const char* last = line.data() + line.size();
        auto [end, error] = std::from_chars(first, last, speed);
        if (error != std::errc{} || end != last) fail("speed line with no whole number: " + line);
        if (speed < 0 || speed > kSpeedCap) fail("planned speed outside 0.." + std::to_string(kSpeedCap) + ": " + line);
        // The value stays for the shot that follows, until another speed line or a new run
        // replaces it.
        plannedSpeed_ = speed;
    } else if (line.starts_with(kDifficultyPrefix)) {
        ++difficultyLines_;
    }
}

// Stands in for the host's shot generator, which makes it the place where every fired shot is
// seen, checked against its announced speed and counted.
Vector DrillChecks::onShotFired(Vector start, Vector target, float speed) {
    if (!plannedSpeed_) fail("a shot fired with no speed line since the start of the run");
    // Exact comparison works because whole numbers in the permitted range convert to float without
    // rounding.
    if (speed != static_cast<float>(*plannedSpeed_)) {
        fail("a shot fired at " + std::to_string(speed) + " after the speed line said " + std::to_string(*plannedSpeed_));
    }
    ++shotsFired_;
    // Straight at the target; nothing moves the ball here but the events.
    const float dx = target.X - start.X, dy = target.Y - start.Y, dz = target.Z - start.Z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Written as a negation so that NaN is caught too. With start and target in the same place the
    // ball gets zero velocity instead of a division by zero.
    if (!(length > 0.0f) || !std::isfinite(length)) return {};
    // The direction is scaled to unit length, then to the speed: a path of (0, -3, 4) has length
    // 5, so a speed of 1000 gives (0, -600, 800).
    return {dx / length * speed, dy / length * speed, dz / length * speed};
}

std::string DrillChecks::counts(const RunState& e) const {
    return "phase " + std::to_string(static_cast<int>(e.phase)) + ", running " + (e.running ? "yes" : "no") + ", attempts " +
           std::to_string(e.attempts) + ", saves " + std::to_string(e.saves) + ", goals " +
           std::to_string(e.goalsConceded) + ", score " + std::to_string(e.score);
}

// ---------------------------------------------------------------- [SECTION] After each event
void DrillChecks::checkExecuteQueue() {
    // queuedBy_ holds one object number for each item the page has queued and the host has not yet
    // run, so the two sizes agree until the queue runs.
    const std::size_t queued = static_cast<std::size_t>(host_.executeQueue().count());
    if (queued > queuedBy_.size()) fail(std::to_string(queued) + " Execute items queued where the page queued " +
                                        std::to_string(queuedBy_.size()));
    // Equal sizes mean that nothing has run since the last check, or that nothing was queued.
    if (queued == queuedBy_.size()) return;
    // The queue ran: each item of the live object started one run, an item of
    // an object that is gone nothing.
    if (queued != 0) fail("the Execute queue ran only in part");
    // With entries 1, 2, 2 and object 2 live, two starts are expected. With no object live, the
    // search is for 0.
    const auto live = std::count(queuedBy_.begin(), queuedBy_.end(), objectLive_ ? objectNumber_ : 0);
    if (startLinesInEvent_ != live) {
        fail("the Execute queue ran " + std::to_string(queuedBy_.size()) + " items, " + std::to_string(live) +
             " of the live plugin object, and " + std::to_string(startLinesInEvent_) + " runs started");
    }
    queuedBy_.clear();
}

// Checks on the host's tables come first because they hold with or without a plugin object; those
// on the run follow, each reading the totals gathered by the callbacks during the event.
void DrillChecks::afterEvent(const RunState* run) {
    if (host_.exceptionsCaught() != 0) {
        fail("an exception crossed the plugin boundary: " +
             (host_.consoleLog().lines().empty() ? std::string("?") : host_.consoleLog().lines().back()));
    }
    // Both are totals since the input began, so a missing line and a surplus one are both caught.
    if (difficultyLines_ != difficultyChanges_) {
        fail(std::to_string(difficultyChanges_) + " changes of vandrel_difficulty with a plugin object logged " +
             std::to_string(difficultyLines_) + " \"Difficulty: \" lines");
    }
    checkExecuteQueue();
    // Cleared only after the queue check has used it, ready for the next event.
    startLinesInEvent_ = 0;

    // The three hooks and the drawable come and go together, never doubled.
    const int tick = host_.hooks().count(tickHook_);
    const int hit = host_.hooks().count(ballHitHook_);
    const int input = host_.hooks().count(inputHook_);
    const int drawables = host_.drawables().count();
    // With each count at most 1 and all four equal, the only states left are everything installed
    // or nothing.
    if (tick > 1 || hit > 1 || input > 1 || drawables > 1 || tick != hit || hit != input || input != drawables) {
        fail("hook tables out of step: tick " + std::to_string(tick) + ", ball hit " + std::to_string(hit) +
             ", input " + std::to_string(input) + ", drawables " + std::to_string(drawables));
    }
    // The tick hook can speak for all four, as the test above has shown their counts equal.
    if (!objectLive_ && tick != 0) fail("hooks installed with no plugin object");
    if (run == nullptr) return;

    const auto& e = *run;
    // Read as the number it is in memory: a stray write shows as any value.
    const auto phase = static_cast<std::int32_t>(e.phase);
    if (phase < static_cast<std::int32_t>(ShotPhase::Idle) || phase > static_cast<std::int32_t>(ShotPhase::Hold)) {
        fail("phase outside 0..6: " + counts(e));
    }
    // Both sides are booleans, so this fails when exactly one of the two says that no run is
    // going.
    if ((e.phase == ShotPhase::Idle) != !e.running) fail("phase Idle and no run in progress disagree: " + counts(e));
    if (e.running && tick != 1) fail("a run in progress without its hooks: " + counts(e));
    if (e.attempts != e.saves + e.goalsConceded) fail("attempts are not saves plus goals: " + counts(e));
    if (e.attempts < 0 || e.attempts > kShotsPerRun || e.saves < 0 || e.goalsConceded < 0) {
        fail("counter outside its range: " + counts(e));
    }
    // Goals are checked against something the host saw happen, not against another counter of the
    // drill.
    const int ballsExploded = host_.world().explosions - explosionsBefore_;
    if (e.goalsConceded != ballsExploded) {
        fail("goals counted " + std::to_string(e.goalsConceded) + " but balls exploded " +
             std::to_string(ballsExploded) + ": " + counts(e));
    }
    // Each fired shot is counted once, before the next one is fired.
    if (e.attempts > shotsFired_ || e.attempts < shotsFired_ - 1) {
        // After four shots fired, attempts may be 3 while the last is still in play, or 4 once it
        // is counted.
        fail(std::to_string(shotsFired_) + " shots fired in this run: " + counts(e));
    }
    // One event may resolve one shot at most. A new run clears the remembered count through its
    // start line, so the drop to zero is not seen as a step of its own.
    if (e.attempts - lastAttempts_ != 0 && e.attempts - lastAttempts_ != 1) {
        fail("attempts went from " + std::to_string(lastAttempts_) + " in one event: " + counts(e));
    }
    // The zone is read now, so it must still be the saved shot's own when the event ends.
    if (e.saves == lastSaves_ + 1) {
        const auto points = pointsForWeight(e.currentZone.weight);
        if (!points) fail("a save in a zone of weight " + std::to_string(e.currentZone.weight) + ": " + counts(e));
        // The expected score is built up save by save: one at weight 0.1 and one at 0.75 make 113.
        expectedScore_ += *points;
    } else if (e.saves != lastSaves_) {
        fail("saves went from " + std::to_string(lastSaves_) + " in one event: " + counts(e));
    }
    if (e.score != expectedScore_) {
        fail("score is not the points of the saves (" + std::to_string(expectedScore_) + "): " + counts(e));
    }
    if (e.shotSpeed < 0 || e.shotSpeed > kSpeedCap) fail("planned speed " + std::to_string(e.shotSpeed));
    // Moved on only after the steps above were measured against the old values.
    lastSaves_ = e.saves;
    lastAttempts_ = e.attempts;
    checkEngine(e);
}

void DrillChecks::checkEngine(const RunState& e) {
    // The engine holds what its variables' value changes gave it since it was
    // made, and nothing else changed them.
    const Settings held = settingsOf(e);
    // The factor is compared by its bits, so even a difference in the last place from another
    // order of arithmetic fails.
    if (held.switches == expected_.switches && sameBits(held.difficultyFactor, expected_.difficultyFactor)) return;
    const auto list = [](const Settings& settings) {
        std::string text;
        for (std::size_t i = 0; i < std::size(drill::kConsoleVariables); ++i) {
            const drill::ConsoleVariable& row = drill::kConsoleVariables[i];
            // Other rows have no meaningful switch slot; the difficulty is added at the end.
            if (row.mirror != drill::Mirror::Switch) continue;
            text += std::string(row.name) + (settings.switches[i] ? " on, " : " off, ");
        }
        return text + "difficulty factor " + std::to_string(settings.difficultyFactor);
    };
    fail("the engine's settings are not its variables' last changes: " + list(held) + " where the changes gave " +
         list(expected_));
}

// ---------------------------------------------------------------- [SECTION] The HUD
void DrillChecks::afterDraw(const RunState* run) {
    const auto& texts = host_.canvas().texts;
    if (host_.drawables().count() == 0) {
        // Text with no drawable registered means that something drew after it should have been
        // removed.
        if (!texts.empty()) fail("something drawn with no drawable registered: " + texts.front().text);
        return;
    }
    // Also guards the reads below, which need a run.
    if (run == nullptr) fail("a drawable registered with no plugin object");
    // The expected texts are cached and rebuilt only when a counter differs, which spares the
    // string work on frames where nothing changed.
    if (run->score != hudScore_ || run->saves != hudSaves_ || run->attempts != hudAttempts_) {
        hudScore_ = run->score;
        hudSaves_ = run->saves;
        hudAttempts_ = run->attempts;
        hudScoreText_ = drill::kHudScorePrefix + std::to_string(hudScore_);
        hudSavesText_ = drill::kHudCountsPrefix + std::to_string(hudSaves_) + drill::kHudCountsSeparator +
                        std::to_string(hudAttempts_);
    }
    // The completed text depends on the count alone, so it is expected from the last resolved shot
    // on, even while the run is still in its final pause.
    const bool completed = run->attempts >= kShotsPerRun;
    auto drawn = [&](std::size_t i, const std::string_view text, Vector2F at) {
        return texts[i].text == text && texts[i].position == at && texts[i].color == drill::kHudColor;
    };
    // The size is tested first, and that keeps the indexed reads in range: two texts normally,
    // three when the run is complete.
    const bool same = texts.size() == (completed ? 3u : 2u) && drawn(0, hudScoreText_, drill::kHudScoreAt) &&
                      drawn(1, hudSavesText_, drill::kHudCountsAt) &&
                      (!completed || drawn(2, drill::kHudCompleted, drill::kHudCompletedAt));
    if (!same) {
        std::string shown;
        for (const auto& t : texts) shown += "[" + t.text + "] ";
        fail("the HUD drew " + shown + "where the counters say [" + hudScoreText_ + "] [" + hudSavesText_ + "]" +
             (completed ? std::string(" [") + drill::kHudCompleted + "]" : std::string()));
    }
}

// ---------------------------------------------------------------- [SECTION] Input locks
DrillChecks::InputWatch DrillChecks::beforeInputHooks(const RunState* run) const {
    // Both flags can stay false: with the input locked but no controller present, afterInputHooks
    // checks nothing.
    InputWatch watch;
    // The game's own input is copied before the hooks run, as the reference for a pass that should
    // change nothing.
    watch.produced = host_.world().producedInput;
    const bool hooked = host_.hooks().count(inputHook_) == 1;
    // The null test comes first, so the lock is read only when there is a run. Without exactly one
    // input hook nothing could hold the input, whatever the run says.
    if (run == nullptr || !hooked || !run->controlsLocked) {
        watch.unlocked = true;
    } else if (host_.world().controllerPresent) {
        watch.locked = true;
    }
    return watch;
}

// Needs the watch taken before the same pass of the hooks; an older one would compare with another
// frame's input.
void DrillChecks::afterInputHooks(const InputWatch& watch) const {
    const ControllerInput& driven = host_.world().vehicleInput;
    if (watch.locked && !isNeutral(driven)) fail("input locked, yet the car drives with a non-neutral input");
    if (watch.unlocked && !sameInput(driven, watch.produced)) fail("input not locked, yet the game's input was replaced");
}

// ---------------------------------------------------------------- [SECTION] The settings page
namespace {

bool switchValue(host::Host& host, const char* name) {
    host::Cvar* cvar = host.console().findCvar(name);
    // A variable that does not exist reads as off, both before and after the frame, so its absence
    // alone is no change.
    return cvar != nullptr && CVarWrapper(host::addressOf(cvar)).getBoolValue();
}

// The settings page's control for a row of the table.
int controlOf(const drill::ConsoleVariable& row) {
    // The page's variable controls are numbered on from kFirstVariable in the order of their place
    // on the page, which need not be the table's order.
    return SettingsFrame::kFirstVariable + static_cast<int>(row.pagePlace);
}

}  // namespace

// Takes the state that one frame of the page may change; afterPageFrame needs it from just before
// that frame.
DrillChecks::PageWatch DrillChecks::beforePageFrame() const {
    PageWatch watch;
    for (std::size_t i = 0; i < std::size(drill::kConsoleVariables); ++i) {
        const drill::ConsoleVariable& row = drill::kConsoleVariables[i];
        if (row.control == drill::PageControl::Checkbox) watch.values[i] = switchValue(host_, row.name);
    }
    watch.queued = host_.executeQueue().count();
    return watch;
}

void DrillChecks::afterPageFrame(const PageWatch& watch, int control, bool down) {
    // Dear ImGui's buttons and checkboxes act on the release of a press that
    // began on them, the mouse still over them.
    const int released = (!down && mouseDown_) ? pressedOn_ : static_cast<int>(SettingsFrame::Nowhere);
    // A press on the start button released over another control acts on nothing, since the two
    // differ.
    const int acted = released == control ? released : static_cast<int>(SettingsFrame::Nowhere);
    // Only the first frame of a press sets where it began, so dragging with the button held does
    // not move it.
    if (down && !mouseDown_) pressedOn_ = control;
    if (!down) pressedOn_ = SettingsFrame::Nowhere;
    // Stored after its uses: the lines above tell a press or a release by comparing with the
    // previous frame.
    mouseDown_ = down;

    for (std::size_t i = 0; i < std::size(drill::kConsoleVariables); ++i) {
        const drill::ConsoleVariable& row = drill::kConsoleVariables[i];
        if (row.control != drill::PageControl::Checkbox) continue;
        const bool now = switchValue(host_, row.name);
        const bool flipped = acted == controlOf(row);
        // Works both ways: a clicked switch must have flipped, and every other one must be as it
        // was before the frame.
        if (now != (flipped ? !watch.values[i] : watch.values[i])) {
            fail(std::string(row.name) + (flipped ? " did not flip on a click of its switch"
                                                  : " changed with no click on its switch"));
        }
    }
    // The difference is used because items from earlier frames may still be waiting in the queue.
    const int added = host_.executeQueue().count() - watch.queued;
    const int wanted = acted == SettingsFrame::Button ? 1 : 0;
    if (added != wanted) {
        fail("the page queued " + std::to_string(added) + " Execute items where " + std::to_string(wanted) +
             " click(s) on its start button");
    }
    // The item is noted under the object live at the click, so that checkExecuteQueue can later
    // tell whether it should start a run.
    if (added == 1) queuedBy_.push_back(objectNumber_);

    // A slider writes back a whole number on every frame.
    for (const drill::ConsoleVariable& row : drill::kConsoleVariables) {
        if (row.control != drill::PageControl::Slider) continue;
        host::Cvar* slid = host_.console().findCvar(row.name);
        if (slid == nullptr) continue;
        const double value = std::strtod(slid->value.c_str(), nullptr);
        // NaN fails the first test because it never equals itself. Infinity passes that one and is
        // caught by the bounds, which are those of a 32-bit integer.
        if (value != std::trunc(value) || value < -2147483648.0 || value > 2147483647.0) {
            fail(std::string(row.name) + " holds " + slid->value + " after a frame of the settings page");
        }
    }
}

}  // namespace fuzzing
