#pragma once

// GoogleTest fixtures for tests against the stand-in host: an engine built
// in-process (its run in reach), or the real plugin library loaded through
// the loader; journal helpers, and readable failure messages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "drill/engine.h"
#include "host/host.h"
#include "host/loader.h"
#include "kit/drill_run.h"
#include "kit/run_arrangement.h"

// Readable failure messages for the SDK's value records.
void PrintTo(const Vector& v, std::ostream* os);
void PrintTo(const Rotator& r, std::ostream* os);
// The shot cycle's phases by name and number: "Aim (4)".
void PrintTo(ShotPhase phase, std::ostream* os);

namespace testkit {

// The ops of a journal, as "Class::Method" names, optionally only those on `obj`.
std::vector<std::string> opNames(const std::vector<host::JournalEntry>& entries, const std::string& obj = "");
// Entries that are the op `op`.
std::vector<host::JournalEntry> opsNamed(const std::vector<host::JournalEntry>& entries, host::Call op);
// Whether a kept entry is that call: by the journal's name, never a spelling of the test's own.
bool isCall(const host::JournalEntry& entry, host::Call call);
std::string argText(const host::JournalEntry& entry, std::size_t index);

// An engine built in this process on a fresh host whose journal is kept and
// whose clock the engine reads.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the host; the clock does not move.
    void frame() { host.frame(); }
    void tick() { host.hooks().fire(kViewportTickFunction); }
    void advance(double ms) { host.clock().advance(ms); }
    // Seeds rand() the way a test pins the drill's draws.
    void seed(unsigned value) { std::srand(value); }

    // The engine's run, read-only.
    const RunState& run() const { return engine->run(); }
    // Puts the run into a state no host could produce (kit/run_arrangement.h).
    template <typename Arrange>
    void arrange(Arrange&& change) {
        arrangeRun(*engine, std::forward<Arrange>(change));
    }

    const std::vector<host::JournalEntry>& journal() const { return host.journal().entries(); }
    std::vector<std::string> logLines() const { return host.consoleLog().lines(); }

    host::Host host;
    std::unique_ptr<VandrelEngine> engine;
};

// The real plugin library, loaded through the loader on a fresh host.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    host::Host host;
    std::unique_ptr<host::LoadedPlugin> plugin;
};

}  // namespace testkit
