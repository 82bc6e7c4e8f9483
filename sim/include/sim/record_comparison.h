#pragma once

// Two runs of the same drill compared through their public records only:
// the trace files line by line, and the shot records and tallies of their
// summary.json. What a maintainer needs when the pinned record moved: did
// anything change, where it first did, which shots came out otherwise, and
// what that did to the save rates.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// One run's record, as files and text: its trace file and its summary.json.
struct RunRecord {
    std::string plugin;       // the library that ran, for the report
    std::string tracePath;
    std::string summaryJson;
};

// The first trace line that is not the same on both sides. A side whose
// trace ended before it has no line there.
struct FirstDifference {
    std::int64_t line = 0;  // counted from 1
    std::optional<std::string> oldLine;
    std::optional<std::string> newLine;
    std::optional<double> t;            // clock ms of the line (the new side's when it has one)
    std::optional<double> seconds;      // simulated seconds since the clock's start
    std::optional<std::int64_t> frame;  // the frame whose clock shows t
    std::optional<int> shot;            // the shot under way then (new side's numbering)
};

// One shot as the report shows it.
struct ShotView {
    int n = 0;
    std::string zone;                        // "outside" when it is in none
    std::optional<std::array<double, 3>> target;  // none: not fired
    std::optional<double> speed;
    std::string outcome;                     // "saved", "goal", "cleared"
    std::optional<double> firstTouchSeconds;
    long long points = 0;
    std::optional<double> fireSeconds;
    double countedAt = 0.0;                  // clock ms
};

struct ShotDifference {
    int n = 0;
    std::optional<ShotView> oldShot;  // none: that run had no shot of this number
    std::optional<ShotView> newShot;
    std::vector<std::string> changed;  // "zone", "aim point", "speed", "outcome", "first touch", "points"
};

struct TallyView {
    int attempts = 0;
    int saves = 0;
    std::optional<double> saveRate;
};

// What one side's summary says as a whole.
struct SideView {
    std::string plugin;
    std::int64_t traceLines = 0;
    std::string end;  // "completed", "timed_out", "interrupted"
    double simulatedSeconds = 0.0;
    std::vector<std::string> zoneNames;
    std::vector<TallyView> zones;
    TallyView total;
    int goals = 0;
    int score = 0;
    int cleared = 0;
    std::vector<ShotView> shots;
};

struct RecordComparison {
    bool tracesIdentical = false;
    std::optional<FirstDifference> first;  // none when the traces are identical
    std::vector<ShotDifference> shots;     // the shots that differ, by number
    SideView oldSide;
    SideView newSide;
    int frameHz = 0;
    double clockStart = 0.0;

    bool identical() const { return tracesIdentical && shots.empty(); }
};

// Reads both records; throws std::runtime_error when a trace cannot be read
// or a summary is not one (the message says which side).
RecordComparison compareRecords(const RunRecord& oldRun, const RunRecord& newRun);

// The frame whose clock first shows `ms`: frame n shows
// clockStart + floor(n * 1000 / hz), as the replay page numbers them.
std::int64_t frameShowing(double ms, double clockStart, int hz);

}  // namespace sim
