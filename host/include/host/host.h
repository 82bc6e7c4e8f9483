#pragma once

// The stand-in host: a console, hook and drawable tables, the Execute queue, a
// canvas, a simulated clock and a World, behind the same wrapper handles a
// plugin gets from a real host. One Host serves one plugin at a time.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/journal.h"
#include "host/objects.h"
#include "host/world.h"
#include "trovekmod/game_functions.h"
#include "trovekmod/wrappers.h"

namespace host {

// 2026-01-01T00:00:00Z in milliseconds: where simulated time starts.
inline constexpr double kClockStartMs = 1767225600000.0;

struct Notifier {
    std::string name;
    std::function<void(std::vector<std::string>)> callback;
    std::string description;
    unsigned char permissions = 0;
};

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

    // ---- clock: whole milliseconds since 1970, advanced only between frames
    double now() const { return nowMs_; }
    void setNow(double ms) { nowMs_ = ms; }
    void advance(double ms) { nowMs_ += ms; }
    static double clockOf(void* host) { return static_cast<Host*>(host)->nowMs_; }

    // ---- console
    // Runs one console line as a player would type it: commands separated by
    // ';', words separated by blanks, "quoted words" kept whole. Returns the
    // console's message for each command it refused (unknown name, wrong
    // number of values, a value the variable does not take); every command
    // that was not refused has run.
    std::vector<std::string> execute(const std::string& line);
    void log(std::string text);
    const std::vector<std::string>& consoleLog() const { return consoleLog_; }
    void clearConsoleLog() { consoleLog_.clear(); }
    void setConsoleEcho(std::function<void(const std::string&)> echo) { consoleEcho_ = std::move(echo); }

    Cvar* findCvar(std::string_view name);
    Cvar& registerCvar(const std::string& name, const std::string& defaultValue, const std::string& description);
    enum class SetResult { Changed, Unchanged, Rejected };
    struct SetOutcome {
        SetResult result = SetResult::Unchanged;
        std::string refusal;  // the console's message, when Rejected
    };
    // Sets a variable from text. A numeric variable (one whose default is a
    // number) takes a decimal number within the range of a float and refuses
    // anything else with a console message, which it also returns.
    // Value-changed callbacks run only on a real change.
    SetOutcome setCvar(Cvar& cvar, const std::string& text);
    // Forgets a variable and its callbacks, as if it had never been registered;
    // tests use it to stage a missing variable. No handle to it may be held.
    bool removeCvar(const std::string& name);
    void registerNotifier(Notifier notifier);
    const std::vector<Notifier>& notifiers() const { return notifiers_; }
    std::vector<std::string> cvarNames() const;

    // ---- hooks, drawables, Execute queue
    // A second HookEvent for a name adds a handler; firing runs every handler
    // of that name in registration order; UnhookEvent removes all of them.
    void hookEvent(const std::string& name, std::function<void(std::string)> handler);
    void unhookEvent(const std::string& name);
    void fireHook(std::string_view name);
    int hookCount(std::string_view name) const;
    int hookCount() const;
    // The handler that firing `name` runs in place `index`, or null: for
    // measuring a plugin's handler without the host's side of the call.
    const std::function<void(std::string)>* hookHandler(std::string_view name, std::size_t index = 0) const;

    void registerDrawable(std::function<void(CanvasWrapper)> drawable);
    void unregisterDrawables();
    int drawableCount() const { return static_cast<int>(drawables_.size()); }
    const std::function<void(CanvasWrapper)>* drawable(std::size_t index) const {
        return index < drawables_.size() ? &drawables_[index] : nullptr;
    }
    void draw();  // clears the canvas and calls every drawable with it

    void enqueue(std::function<void(GameWrapper*)> fn);
    void runExecuteQueue();
    int queuedCount() const { return static_cast<int>(executeQueue_.size()); }

    // One frame in the game's order: input hooks, physics, tick hooks,
    // drawables, Execute queue. `physics` may fire the ball-hit hooks.
    void frame(const std::function<void()>& physics = {});

    // Drops everything a plugin registered (callbacks whose code lives in its
    // library) so that it can be closed; returns how many hooks and drawables
    // the plugin itself had left behind.
    int forgetPluginCallbacks();

    // Calls into the plugin: journaled as a fire, exceptions stopped here.
    void callPlugin(const char* kind, std::vector<Value> args, const std::function<void()>& call);
    int exceptionsCaught() const { return exceptionsCaught_; }

    // ---- journal helpers for the wrapper definitions
    void recordOp(const char* op, std::string obj, std::vector<Value> args, std::optional<Value> ret = {});
    std::string nameOf(const ObjectHeader* object) const;

    // Object addresses for handles
    std::uintptr_t addressOf(const void* object) const { return reinterpret_cast<std::uintptr_t>(object); }
    Singleton& server() { return server_; }
    Singleton& carList() { return carList_; }
    Singleton& controller() { return controller_; }
    bool present(const ObjectHeader* object) const;

private:
    struct HookEntry {
        std::function<void(std::string)> handler;
        bool active = true;
    };
    struct HookedFunction {
        std::string name;
        std::vector<HookEntry> entries;
    };
    static int activeHooks(const std::vector<HookEntry>& list);
    // Index into hooks_, or hooks_.size() when the function is not hooked.
    std::size_t findHooked(std::string_view name) const;
    void compactHooks();
    void recordFire(const char* kind, std::vector<Value> args);
    // Runs a plugin callback; an exception stops here and is logged.
    template <typename Call>
    void guarded(const char* kind, const Call& call) {
        try {
            call();
        } catch (const std::exception& e) {
            ++exceptionsCaught_;
            log(std::string("host: a plugin callback (") + kind + ") threw: " + e.what());
        } catch (...) {
            ++exceptionsCaught_;
            log(std::string("host: a plugin callback (") + kind + ") threw");
        }
    }

    World world_;
    Journal journal_;
    double nowMs_ = kClockStartMs;

    Singleton gameObject_;
    Singleton cvarManagerObject_;
    Singleton server_;
    Singleton carList_;
    Singleton controller_;
    Canvas canvas_;
    std::shared_ptr<GameWrapper> game_;
    std::shared_ptr<CVarManagerWrapper> cvarManager_;

    std::map<std::string, std::unique_ptr<Cvar>, std::less<>> cvars_;
    std::vector<std::string> cvarOrder_;
    std::vector<Notifier> notifiers_;
    std::vector<std::string> consoleLog_;
    std::function<void(const std::string&)> consoleEcho_;

    // A handful of functions are ever hooked, and each is looked up several
    // times a frame: a scan (string equality compares lengths before bytes)
    // beats a tree whose long names share their first nine to sixteen
    // characters.
    std::vector<HookedFunction> hooks_;
    int firing_ = 0;
    std::vector<std::function<void(CanvasWrapper)>> drawables_;
    // The drawables of the frame being drawn, kept between frames so that a
    // frame copies them without allocating.
    std::vector<std::function<void(CanvasWrapper)>> drawing_;
    bool inDraw_ = false;
    std::vector<std::function<void(GameWrapper*)>> executeQueue_;
    int exceptionsCaught_ = 0;
};

}  // namespace host
