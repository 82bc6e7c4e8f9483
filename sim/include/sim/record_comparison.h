#pragma once

// Two runs of the same session compared through their public records only:
// the trace files line by line, and the shot records and tallies of their
// summary.json drill by drill (the first drill of one with the first of the
// other, and so on). What a maintainer needs when the pinned record moved:
// did anything change, where it first did, which shots came out otherwise,
// and what that did to the save rates.

#include <algorithm>
#include <array>
#include <cstddef>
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
    std::optional<int> drill;           // the drill under way then (the new side's)
    std::optional<int> shot;            // the shot under way then in that drill
};

// One shot as the report shows it.
struct ShotView {
    int drill = 0;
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
    int drill = 0;
    int n = 0;
    std::optional<ShotView> oldShot;  // none: that run had no shot of this number in this drill
    std::optional<ShotView> newShot;
    std::vector<std::string> changed;  // "zone", "aim point", "speed", "outcome", "first touch", "points"
};

struct TallyView {
    int attempts = 0;
    int saves = 0;
    std::optional<double> saveRate;
};

// One drill of one side's summary.
struct DrillView {
    int n = 0;
    std::string end;  // drill_end.h's words
    std::vector<std::string> zoneNames;
    std::vector<TallyView> zones;
    TallyView total;
    int goals = 0;
    int score = 0;
    int cleared = 0;
    std::vector<ShotView> shots;
};

// What one side's summary says as a whole.
struct SideView {
    std::string plugin;
    std::int64_t traceLines = 0;
    std::string end;  // "completed", "timed_out", "interrupted"
    double simulatedSeconds = 0.0;
    std::vector<DrillView> drills;

    std::size_t shotCount() const;
};

struct RecordComparison {
    bool tracesIdentical = false;
    std::optional<FirstDifference> first;  // none when the traces are identical
    std::vector<ShotDifference> shots;     // the shots that differ, by drill and number
    SideView oldSide;
    SideView newSide;
    int frameHz = 0;
    double clockStart = 0.0;

    bool identical() const { return tracesIdentical && shots.empty() && oldSide.drills.size() == newSide.drills.size(); }
    // Drills on either side: the longer session's count.
    std::size_t drillCount() const { return std::max(oldSide.drills.size(), newSide.drills.size()); }
};

// Reads both records; throws std::runtime_error when a trace cannot be read
// or a summary is not one (the message says which side).
RecordComparison compareRecords(const RunRecord& oldRun, const RunRecord& newRun);

// The frame whose clock first shows `ms`: frame n shows
// clockStart + floor(n * 1000 / hz), as the replay page numbers them.
std::int64_t frameShowing(double ms, double clockStart, int hz);

}  // namespace sim
