#pragma once

// What the host can tell about each shot from the calls that cross the
// boundary alone, as they happen: the speed line the drill logs, the shot it
// asks GenerateShot for, the ball hits the host reports, explosions, and the
// HUD texts it draws. The drill's own fields are never read: the plugin is a
// loaded library.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/journal.h"
#include "sim/hud_text.h"

namespace sim {

// The start of the console line in which the drill gives each shot's planned
// speed: "SPEED == 1300".
inline constexpr std::string_view kSpeedLinePrefix = "SPEED == ";

struct ShotRecord {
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

struct HudReading {
    int score = 0;
    int saves = 0;
    int attempts = 0;
    std::optional<double> completedAt;  // first "Drill Completed", clock ms
    std::vector<std::string> texts;     // what the latest drawing showed, in order
};

class ShotLog {
public:
    using Listener = std::function<void(const ShotRecord&)>;

    // A drill has 50 shots; a HUD that counts past this many is not recorded
    // further, so the summary, the shot map and the replay stay bounded.
    static constexpr std::size_t kMostShots = 1000;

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

    const std::vector<ShotRecord>& shots() const { return shots_; }
    // Shots the HUD counted past kMostShots.
    long long shotsLeftOut() const { return shotsLeftOut_; }
    // The HUD as the latest drawing left it.
    HudReading hud() const;
    const std::optional<double>& completedAt() const { return hud_.completedAt; }
    // The attempts the latest drawing counted.
    int hudAttempts() const { return hud_.attempts; }

private:
    void readHudText(double t, std::string_view text);
    void count(double t, int attempts, int saves, int score);

    Listener listener_;
    std::vector<ShotRecord> shots_;
    long long shotsLeftOut_ = 0;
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
};

}  // namespace sim
