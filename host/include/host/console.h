#pragma once

// The console's commands: the variables a plugin registers, its notifiers
// (commands of its own), and the lines a player types that show, set or run
// them. What the console answers goes to the console log; what it calls in
// the plugin (notifiers, value-changed callbacks) goes through the guard.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/console_log.h"
#include "host/objects.h"
#include "host/plugin_guard.h"
#include "host/table_limit.h"

namespace host {

struct Notifier {
    std::string name;
    std::function<void(std::vector<std::string>)> callback;
    std::string description;
    unsigned char permissions = 0;
};

class Console {
public:
    // Each variable carries `owner` in its object header, which is how a
    // handle to it finds its host.
    Console(Host& owner, ConsoleLog& log, PluginGuard& guard) : owner_(&owner), log_(log), guard_(guard) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Runs one console line as a player would type it: commands separated by
    // ';', words separated by blanks, "quoted words" kept whole. Returns the
    // console's message for each command it refused (unknown name, wrong
    // number of values, a value the variable does not take); every command
    // that was not refused has run.
    std::vector<std::string> execute(const std::string& line);

    Cvar* findCvar(std::string_view name);
    // The variable called `name`, registered now unless it exists; null when
    // the console already holds kMostConsoleVariables (the console says so).
    Cvar* registerCvar(const std::string& name, const std::string& defaultValue, const std::string& description);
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
    std::vector<std::string> cvarNames() const;

    void registerNotifier(Notifier notifier);
    const std::vector<Notifier>& notifiers() const { return notifiers_; }

    // Drops the notifiers and every variable's value-changed callbacks, which
    // are code in the plugin's library; the variables and their values stay.
    void forgetCallbacks();

private:
    Host* owner_;
    ConsoleLog& log_;
    PluginGuard& guard_;
    std::map<std::string, std::unique_ptr<Cvar>, std::less<>> cvars_;
    std::vector<std::string> cvarOrder_;
    TableLimit cvarLimit_{kMostConsoleVariables};
    std::vector<Notifier> notifiers_;
};

}  // namespace host
