#pragma once

// What the host can tell about each drill of a session and each of its
// shots from the calls that cross the boundary alone, as they happen: the
// start line and the speed lines the drill logs, the shot it asks
// GenerateShot for, the ball hits the host reports, explosions, the HUD
// texts it draws, "exitVandrel" and the plugin's unload. The drill's own
// fields are never read: the plugin is a loaded library.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/journal.h"
#include "sim/drill_end.h"
#include "sim/hud_text.h"

namespace sim {

// The start of the console line in which the drill gives each shot's planned
// speed: "SPEED == 1300".
inline constexpr std::string_view kSpeedLinePrefix = "SPEED == ";
// The console line with which the drill starts, each time it starts.
inline constexpr std::string_view kDrillStartLine = "******Starting vandrel*******";

struct ShotRecord {
    int drill = 0;                     // the number of its drill in the session, from 1
    int number = 0;                    // the HUD's attempt count that counted it
    bool fired = false;                // a GenerateShot was seen for it
    int zone = -1;                     // index into kZones by its aim point; -1 outside
    Vector start{};                    // GenerateShot's arguments and result
    Vector target{};
    float speed = 0.0f;
    Vector velocity{};
    std::optional<long long> loggedSpeed;  // the "SPEED == " line before it
    double firedAt = 0.0;              // clock ms
    std::optional<double> touchedAt;   // first ball hit after the firing, clock ms
    bool cleared = false;              // that first hit was the keeper clearing a shot that got away
    bool exploded = false;             // the drill exploded the ball
    bool saved = false;                // the HUD's saves rose with its attempts
    long long points = 0;              // the HUD's score rose by this
    double countedAt = 0.0;            // clock ms
};

struct DrillRecord {
    int number = 0;                     // in the session, from 1
    double startedAt = 0.0;             // clock ms: its start line
    double endedAt = 0.0;               // clock ms, once it ended
    DrillEnd end = DrillEnd::SessionEnded;
    std::vector<ShotRecord> shots;      // as its HUD counted them
    int score = 0;                      // its HUD's counts as last drawn
    int saves = 0;
    int attempts = 0;
    std::optional<double> completedAt;  // its "Drill Completed", clock ms
};

struct HudReading {
    int score = 0;
    int saves = 0;
    int attempts = 0;
    std::vector<std::string> texts;     // what the latest drawing showed, in order
};

class ShotLog {
public:
    using Listener = std::function<void(const ShotRecord&)>;

    // A drill has 50 shots; a HUD that counts past this many in a session is
    // not recorded further, so the summary, the shot map and the replay stay
    // bounded. So are the drills a plugin starts.
    static constexpr std::size_t kMostShots = 1000;
    static constexpr std::size_t kMostDrills = 1000;

    // Called with each shot as the HUD counts it.
    void onShotCounted(Listener listener) { listener_ = std::move(listener); }

    // The calls observe() reads (every fire ends a drawing); the others it
    // ignores.
    static constexpr host::CallSet kReads =
        host::CallSet::fires() | host::CallSet{host::Call::CvarManagerLog, host::Call::ServerGenerateShot,
                                                host::Call::BallDoExplode, host::Call::CanvasDrawString};
    void observe(const host::JournalRecord& record);

    // A shot has been fired that is not counted yet, not exploded and untouched.
    bool shotOpen() const { return inFlight_ && !inFlight_->touchedAt && !inFlight_->exploded; }
    // The touch about to be reported is the keeper clearing a shot that got
    // away (the host knows who drives its car; the journal does not say).
    void clearingTouch() {
        if (shotOpen()) inFlight_->cleared = true;
    }

    // The session is over: a drill under way ends with it.
    void endSession(double t) { endDrill(t, DrillEnd::SessionEnded); }

    // The drills in the order they started, the last one perhaps under way.
    const std::vector<DrillRecord>& drills() const { return drills_; }
    // Shots the HUD counted past kMostShots, or in drills past kMostDrills.
    long long shotsLeftOut() const { return shotsLeftOut_; }
    // Drills started past kMostDrills.
    long long drillsLeftOut() const { return drillsLeftOut_; }
    // The HUD as the latest drawing left it.
    HudReading hud() const;
    // When the HUD first showed "Drill Completed" in this session.
    const std::optional<double>& completedAt() const { return completedAt_; }
    // Where a shot began: the drill staged the ball and planned the shot
    // (its speed line, at clock ms `t`), the number its drill's HUD will
    // count it by, and whether it has been fired. The last two are kept:
    // the shot in progress and the one before it are all a session goes
    // back to, and a plugin that logs the line every frame holds no more.
    struct Staging {
        double t = 0.0;
        int number = 0;
        bool fired = false;
    };
    const std::vector<Staging>& lastStagings() const { return stagings_; }

private:
    void readHudText(double t, std::string_view text);
    void count(double t, int attempts, int saves, int score);
    void startDrill(double t);
    void openDrill(double t);
    void endDrill(double t, DrillEnd end);
    DrillRecord* drillUnderWay() { return drillUnderWay_ ? &drills_.back() : nullptr; }

    Listener listener_;
    std::vector<DrillRecord> drills_;
    bool drillUnderWay_ = false;  // the last of drills_ has not ended
    bool leftOut_ = false;        // a drill past kMostDrills is under way
    std::size_t shotsRecorded_ = 0;
    long long shotsLeftOut_ = 0;
    long long drillsLeftOut_ = 0;
    std::optional<double> completedAt_;
    // The HUD draws the same texts frame after frame: each place in a
    // drawing keeps the text it held last time, read once, until it changes.
    struct DrawnText {
        std::string shown;   // as the canvas keeps it
        HudLine line;        // read from the text as drawn
        bool whole = false;  // shown is the text as drawn, not cut
    };
    const DrawnText& drawnText(std::size_t at, std::string_view text);

    HudReading hud_;  // its texts are the first drawnCount_ of drawn_
    std::vector<DrawnText> drawn_;
    std::size_t drawnCount_ = 0;
    bool inDrawable_ = false;
    bool newDrawing_ = false;  // a drawable call began and has drawn no text yet
    std::optional<ShotRecord> inFlight_;
    std::optional<long long> lastSpeedLine_;
    int pendingScore_ = 0;
    std::vector<Staging> stagings_;  // at most two
};

}  // namespace sim
