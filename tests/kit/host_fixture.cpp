// The fixtures' set-up and tear-down, readable printing of drill values, and helpers that pick journal entries.
#include "kit/host_fixture.h"

#include "drill/clock.h"
#include "drill/log_line.h"

// Prints drill values for failed assertions, filters kept journal entries, and sets up and tears
// down the two fixtures. The PrintTo overloads stay outside testkit because GoogleTest finds them
// by the namespace of the argument's type. Both fixtures switch on journal keeping before their
// engine or plugin exists, so entries made during its construction are kept too.
void PrintTo(const Vector& v, std::ostream* os) { *os << "(" << v.X << ", " << v.Y << ", " << v.Z << ")"; }
void PrintTo(const Rotator& r, std::ostream* os) { *os << "(" << r.Pitch << ", " << r.Yaw << ", " << r.Roll << ")"; }

void PrintTo(ShotPhase phase, std::ostream* os) {
    // A value outside the enum keeps this name and still prints its number.
    const char* name = "?";
    switch (phase) {
        case ShotPhase::Idle: name = "Idle"; break;
        case ShotPhase::Pause: name = "Pause"; break;
        case ShotPhase::Reset: name = "Reset"; break;
        case ShotPhase::CarReadyWait: name = "CarReadyWait"; break;
        case ShotPhase::Aim: name = "Aim"; break;
        case ShotPhase::Flight: name = "Flight"; break;
        case ShotPhase::Hold: name = "Hold"; break;
    }
    *os << name << " (" << static_cast<int>(phase) << ")";
}

namespace testkit {

std::vector<std::string> opNames(const std::vector<host::JournalEntry>& entries, const std::string& obj) {
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        // Fires are skipped even when their obj matches; an empty obj accepts ops on every object.
        if (!entry.fire && (obj.empty() || entry.obj == obj)) names.push_back(entry.name);
    }
    return names;
}

std::vector<host::JournalEntry> opsNamed(const std::vector<host::JournalEntry>& entries, host::Call op) {
    std::vector<host::JournalEntry> found;
    for (const auto& entry : entries) {
        if (isCall(entry, op)) found.push_back(entry);
    }
    return found;
}

bool isCall(const host::JournalEntry& entry, host::Call call) {
    // The name alone does not decide: a fire and an op that share one are still told apart.
    return entry.fire == host::isFire(call) && entry.name == host::callName(call);
}

std::string argText(const host::JournalEntry& entry, std::size_t index) {
    // Throws if the index is out of range or the argument is not a string, so a wrong expectation
    // ends the test.
    return std::get<std::string>(entry.args.at(index));
}

void EngineTest::SetUp() {
    host.journal().setKeep(true);
    sharedCvarManager = host.cvarManager();
    // Installed before the engine is built, so time read through the drill's clock during
    // construction is already the host's.
    drill::useClock(&host::Clock::read, &host.clock());
    engine = std::make_unique<VandrelEngine>(host.cvarManager(), host.game());
}

void EngineTest::TearDown() {
    // The drill ends while the engine, callbacks and clock all still exist. Callbacks are dropped
    // before the engine they may refer to, and the clock is unhooked before the host that owns it
    // is destroyed.
    engine->endDrill();
    host.forgetPluginCallbacks();
    engine.reset();
    drill::useClock(nullptr, nullptr);
    sharedCvarManager.reset();
}

void PluginTest::SetUp() {
    host.journal().setKeep(true);
    plugin = std::make_unique<host::LoadedPlugin>(host, VANDREL_PLUGIN_PATH);
}

// Unloads the plugin while the host it was loaded on is still alive.
void PluginTest::TearDown() { plugin.reset(); }

}  // namespace testkit
