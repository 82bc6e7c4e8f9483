// Shots added up per zone and over the run: attempts, saves, save rate and mean speed.
#include "sim/tally.h"

namespace sim {

void Tally::add(const ShotRecord& shot) {
    ++attempts;
    if (shot.saved) ++saves;
    if (shot.saved && shot.cleared) ++cleared;
    // A shot never fired counts as an attempt but has no speed: fired shots at 1000 and 2000 and
    // one unfired make three attempts with a mean of 1500.
    if (shot.fired) {
        ++speedCount;
        speedSum += shot.speed;
    }
}

std::optional<double> Tally::saveRate() const {
    if (attempts == 0) return std::nullopt;
    return static_cast<double>(saves) / attempts;
}

std::optional<double> Tally::meanSpeed() const {
    if (speedCount == 0) return std::nullopt;
    return speedSum / speedCount;
}

// Each shot goes into the total and into either one zone or `outside`, so those parts add up to
// the total.
RunTally tallyShots(const std::vector<ShotRecord>& shots) {
    RunTally tally;
    for (const auto& shot : shots) {
        tally.total.add(shot);
        if (shot.zone >= 0 && shot.zone < static_cast<int>(kZones.size())) {
            tally.zones[static_cast<std::size_t>(shot.zone)].add(shot);
        } else {
            tally.outside.add(shot);
        }
    }
    return tally;
}

}  // namespace sim
