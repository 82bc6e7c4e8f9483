// Registering, setting and removing console variables and notifiers, and running the commands of a typed line.
#include "host/console.h"

#include <cfloat>
#include <cmath>

#include "host/console_text.h"

namespace host {

// The pointer stays good until removeCvar erases the variable; null when no variable has the name.
Cvar* Console::findCvar(std::string_view name) {
    auto it = cvars_.find(name);
    return it == cvars_.end() ? nullptr : it->second.get();
}

// A name that is already registered gives back the existing variable as it is: the new default and
// description are ignored. Null means the table is full.
Cvar* Console::registerCvar(const std::string& name, const std::string& defaultValue, const std::string& description) {
    if (Cvar* existing = findCvar(name)) return existing;
    const auto refusal = [&] {
        return "host: the console holds at most " + std::to_string(kMostConsoleVariables) + " console variables: " +
               quoteForMessage(name) + " is not registered, nor any further one";
    };
    if (!cvarLimit_.takes(cvars_.size(), log_, refusal)) return nullptr;
    auto cvar = std::make_unique<Cvar>();
    cvar->header = {owner_, ObjectKind::Cvar};
    cvar->name = name;
    cvar->journalName = "cvar:" + name;
    cvar->defaultValue = defaultValue;
    cvar->description = description;
    cvar->value = defaultValue;
    // Decided once, from the default: "400" makes a variable that takes only numbers, "abc" one
    // that takes any text.
    cvar->numeric = parseDecimal(defaultValue).has_value();
    Cvar* registered = cvar.get();
    cvars_.emplace(name, std::move(cvar));
    cvarOrder_.push_back(name);
    return registered;
}

std::vector<std::string> Console::cvarNames() const { return cvarOrder_; }

Console::SetOutcome Console::setCvar(Cvar& cvar, const std::string& text) {
    auto refuse = [&](std::string message) {
        log_.add(message);
        return SetOutcome{SetResult::Rejected, std::move(message)};
    };
    if (cvar.numeric) {
        DecimalReading number = readDecimal(text);
        // The reading is a double, so 1e39 arrives as a good number although no float holds it; it
        // is turned down here.
        if (number.status == DecimalReading::Status::Number && std::fabs(number.value) > FLT_MAX) {
            number.status = DecimalReading::Status::OutOfRange;
        }
        if (number.status == DecimalReading::Status::NotANumber) {
            return refuse(cvar.name + ": " + quoteForMessage(text) +
                          " is not a number (write it like 400, -1 or 0.5, with no blanks or commas); the value stays " +
                          quoteForMessage(cvar.value));
        }
        if (number.status == DecimalReading::Status::OutOfRange) {
            return refuse(cvar.name + ": " + quoteForMessage(text) +
                          " is out of range (-3.4e38 to 3.4e38); the value stays " + quoteForMessage(cvar.value));
        }
        // Numbers compare by value, not by spelling: setting "1.0" over "1" is no change, keeps
        // the text "1" and runs no callbacks.
        if (parseDecimal(cvar.value) == number.value) return {SetResult::Unchanged, {}};
    } else if (cvar.value == text) {
        return {SetResult::Unchanged, {}};
    }
    // Kept before the overwrite, because the callbacks are handed the old text while the variable
    // already holds the new one.
    std::string old = cvar.value;
    cvar.value = text;
    const ValueView changed[] = {cvar.name, cvar.value};
    guard_.call(Call::CvarChanged, changed, [&] {
        // A callback may register further callbacks; run those present now.
        const std::size_t count = cvar.callbacks.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Run from a copy: a callback that registers another may make the list move its
            // elements, the running one among them.
            auto callback = cvar.callbacks[i];
            callback(old, CVarWrapper(addressOf(&cvar)));
        }
    });
    // The callbacks share one guarded call, so one that throws skips those after it. The new value
    // stays and the result is still Changed.
    return {SetResult::Changed, {}};
}

bool Console::removeCvar(const std::string& name) {
    if (cvars_.erase(name) == 0) return false;
    // The order list holds its own copy of the name and must lose it too, or cvarNames() would go
    // on listing it.
    std::erase(cvarOrder_, name);
    return true;
}

// Keeps one notifier per name: registering a name again replaces the earlier one in its place.
void Console::registerNotifier(Notifier notifier) {
    for (auto& existing : notifiers_) {
        if (existing.name == notifier.name) {
            existing = std::move(notifier);
            return;
        }
    }
    notifiers_.push_back(std::move(notifier));
}

std::vector<std::string> Console::execute(const std::string& line) {
    std::vector<std::string> refused;
    auto refuse = [&](std::string message) {
        log_.add(message);
        refused.push_back(std::move(message));
    };
    // splitCommands drops empty commands, so front() has a word to give even for a line like ";;".
    for (auto& words : splitCommands(line)) {
        const std::string& name = words.front();
        bool handled = false;
        // Notifiers are looked up first, so one that shares its name with a variable hides the
        // variable from typed lines.
        for (std::size_t i = 0; i < notifiers_.size(); ++i) {
            if (notifiers_[i].name != name) continue;
            const std::vector<ValueView> args(words.begin(), words.end());
            // Copied because the callback may register notifiers, which can replace or move the
            // entry it was started from.
            auto callback = notifiers_[i].callback;
            guard_.call(Call::Notifier, args, [&] { callback(words); });
            handled = true;
            break;
        }
        if (handled) continue;
        if (Cvar* cvar = findCvar(name)) {
            if (words.size() == 1) {
                log_.add(name + " = " + quoteForMessage(cvar->value));
            } else if (words.size() > 2) {
                // The command name is not counted: "name 1 2" is three words and reports "got 2".
                refuse(name + ": takes one value, got " + std::to_string(words.size() - 1) +
                       "; quote a value that has blanks");
            } else if (auto outcome = setCvar(*cvar, words[1]); outcome.result == SetResult::Rejected) {
                // setCvar has already put this refusal on the console, so it is only added to the
                // result; refuse() would log it twice.
                refused.push_back(std::move(outcome.refusal));
            }
            continue;
        }
        refuse("Unknown command: " + quoteForMessage(name));
    }
    return refused;
}

void Console::forgetCallbacks() {
    notifiers_.clear();
    // Only the callbacks go; the variables stay registered with their current values.
    for (auto& [name, cvar] : cvars_) cvar->callbacks.clear();
}

}  // namespace host
