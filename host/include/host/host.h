#pragma once

// The stand-in host: a World and the parts a plugin reaches through the same
// wrapper handles it gets from a real host (the console, the hook table, the
// drawables and their canvas, the Execute queue), a simulated clock and a
// journal of every call across the boundary. The Host owns the parts, runs
// the frame in the game's order and guards every call into the plugin. One
// Host serves one plugin at a time.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

    // ------------------------------------------------------------- the parts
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
    void callPlugin(Call kind, std::span<const ValueView> args, const std::function<void()>& call) {
        guard_.call(kind, args, call);
    }
    int exceptionsCaught() const { return guard_.exceptionsCaught(); }

    // --------------------------- journal helpers for the wrapper definitions
    // Records the op when something reads it; `obj` and the text values are
    // views that need only outlive the call.
    void recordOp(Call op, std::string_view obj, std::initializer_list<ValueView> args = {},
                  const ValueView* ret = nullptr) {
        if (!journal_.enabled(op)) return;
        journal_.record({clock_.now(), op, obj, std::span(args.begin(), args.size()), ret});
    }
    // The journal's name for an object: a literal, or a name the object keeps.
    std::string_view nameOf(const ObjectHeader* object) const {
        // The cars by their index in the world; the player's is the first.
        static constexpr std::string_view kCarNames[] = {"car", "car1", "car2", "car3", "car4", "car5", "car6", "car7"};
        static_assert(std::size(kCarNames) == kMaxCars);
        if (object == nullptr) return "none";
        switch (object->kind) {
            case ObjectKind::Game: return "game";
            case ObjectKind::CvarManager: return "cvars";
            case ObjectKind::Cvar: return reinterpret_cast<const Cvar*>(object)->journalName;
            case ObjectKind::Server: return "server";
            case ObjectKind::CarList: return "cars";
            case ObjectKind::Ball: return "ball";
            case ObjectKind::Car: return kCarNames[reinterpret_cast<const Car*>(object) - world_.cars.data()];
            case ObjectKind::Controller: return "controller";
            case ObjectKind::Canvas: return "canvas";
        }
        return "none";
    }

    // ---------------------------------------- the objects behind the handles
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
    HookTable hooks_{guard_, consoleLog_};
    Drawables drawables_{guard_, canvas_, consoleLog_};
    ExecuteQueue executeQueue_{guard_, *game_};
};

}  // namespace host
