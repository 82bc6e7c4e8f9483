#pragma once

// The stand-in host: a World and the parts a plugin reaches through the same
// wrapper handles it gets from a real host (the console, the hook table, the
// drawables and their canvas, the Execute queue), a simulated clock and a
// journal of every call across the boundary. The Host owns the parts, runs
// the frame in the game's order and guards every call into the plugin. One
// Host serves one plugin at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/console.h"
#include "host/console_log.h"
#include "host/drawables.h"
#include "host/execute_queue.h"
#include "host/hook_table.h"
#include "host/journal.h"
#include "host/objects.h"
#include "host/plugin_guard.h"
#include "host/world.h"
#include "trovekmod/game_functions.h"
#include "trovekmod/wrappers.h"

namespace host {

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    World& world() { return world_; }
    Journal& journal() { return journal_; }
    const Journal& journal() const { return journal_; }
    Canvas& canvas() { return canvas_; }

    // The handles a loader gives a plugin.
    std::shared_ptr<CVarManagerWrapper> cvarManager() const { return cvarManager_; }
    std::shared_ptr<GameWrapper> game() const { return game_; }

    // ---- the parts
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    ConsoleLog& consoleLog() { return consoleLog_; }
    const ConsoleLog& consoleLog() const { return consoleLog_; }
    Console& console() { return console_; }
    const Console& console() const { return console_; }
    HookTable& hooks() { return hooks_; }
    const HookTable& hooks() const { return hooks_; }
    Drawables& drawables() { return drawables_; }
    const Drawables& drawables() const { return drawables_; }
    ExecuteQueue& executeQueue() { return executeQueue_; }
    const ExecuteQueue& executeQueue() const { return executeQueue_; }

    // One frame in the game's order: input hooks, physics, tick hooks,
    // drawables, Execute queue. `physics` may fire the ball-hit hooks.
    void frame(const std::function<void()>& physics = {});

    // Drops everything a plugin registered (callbacks whose code lives in its
    // library) so that it can be closed; returns how many hooks and drawables
    // the plugin itself had left behind.
    int forgetPluginCallbacks();

    // Calls into the plugin: journaled as a fire, exceptions stopped here.
    void callPlugin(const char* kind, std::vector<Value> args, const std::function<void()>& call) {
        guard_.call(kind, std::move(args), call);
    }
    int exceptionsCaught() const { return guard_.exceptionsCaught(); }

    // ---- journal helpers for the wrapper definitions
    void recordOp(const char* op, std::string obj, std::vector<Value> args, std::optional<Value> ret = {});
    std::string nameOf(const ObjectHeader* object) const;

    // ---- the objects behind the handles
    Singleton& server() { return server_; }
    Singleton& carList() { return carList_; }
    Singleton& controller() { return controller_; }
    bool present(const ObjectHeader* object) const;

private:
    World world_;
    Journal journal_;
    Clock clock_;
    ConsoleLog consoleLog_;
    PluginGuard guard_{journal_, clock_, consoleLog_};

    Singleton gameObject_;
    Singleton cvarManagerObject_;
    Singleton server_;
    Singleton carList_;
    Singleton controller_;
    Canvas canvas_;
    std::shared_ptr<GameWrapper> game_ = std::make_shared<GameWrapper>(addressOf(&gameObject_));
    std::shared_ptr<CVarManagerWrapper> cvarManager_ =
        std::make_shared<CVarManagerWrapper>(addressOf(&cvarManagerObject_));

    Console console_{*this, consoleLog_, guard_};
    HookTable hooks_{guard_};
    Drawables drawables_{guard_, canvas_};
    ExecuteQueue executeQueue_{guard_, *game_};
};

}  // namespace host
