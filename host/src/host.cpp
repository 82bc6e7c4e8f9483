#include "host/host.h"

#include <cfloat>
#include <cmath>
#include <exception>

#include "host/console_text.h"

namespace host {

namespace {
Host* currentHost = nullptr;
}

Host* currentHostForEmptyHandles() { return currentHost; }

Host::Host() {
    for (auto* header : {&gameObject_.header, &cvarManagerObject_.header, &server_.header, &carList_.header,
                         &controller_.header, &canvas_.header, &world_.ball.header}) {
        header->host = this;
    }
    gameObject_.header.kind = ObjectKind::Game;
    cvarManagerObject_.header.kind = ObjectKind::CvarManager;
    server_.header.kind = ObjectKind::Server;
    carList_.header.kind = ObjectKind::CarList;
    controller_.header.kind = ObjectKind::Controller;
    canvas_.header.kind = ObjectKind::Canvas;
    world_.ball.header.kind = ObjectKind::Ball;
    for (auto& car : world_.cars) car.header = {this, ObjectKind::Car};
    world_.playerCar().location = kPlayerCarStart;
    game_ = std::make_shared<GameWrapper>(addressOf(&gameObject_));
    cvarManager_ = std::make_shared<CVarManagerWrapper>(addressOf(&cvarManagerObject_));
    currentHost = this;
}

Host::~Host() {
    if (currentHost == this) currentHost = nullptr;
}

// ---------------------------------------------------------------- console

void Host::log(std::string text) {
    if (consoleEcho_) consoleEcho_(text);
    consoleLog_.push_back(std::move(text));
}

Cvar* Host::findCvar(std::string_view name) {
    auto it = cvars_.find(name);
    return it == cvars_.end() ? nullptr : it->second.get();
}

Cvar& Host::registerCvar(const std::string& name, const std::string& defaultValue, const std::string& description) {
    if (Cvar* existing = findCvar(name)) return *existing;
    auto cvar = std::make_unique<Cvar>();
    cvar->header = {this, ObjectKind::Cvar};
    cvar->name = name;
    cvar->defaultValue = defaultValue;
    cvar->description = description;
    cvar->value = defaultValue;
    cvar->numeric = parseDecimal(defaultValue).has_value();
    Cvar& ref = *cvar;
    cvars_.emplace(name, std::move(cvar));
    cvarOrder_.push_back(name);
    return ref;
}

std::vector<std::string> Host::cvarNames() const { return cvarOrder_; }

Host::SetOutcome Host::setCvar(Cvar& cvar, const std::string& text) {
    auto refuse = [&](std::string message) {
        log(message);
        return SetOutcome{SetResult::Rejected, std::move(message)};
    };
    if (cvar.numeric) {
        DecimalReading number = readDecimal(text);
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
        if (parseDecimal(cvar.value) == number.value) return {SetResult::Unchanged, {}};
    } else if (cvar.value == text) {
        return {SetResult::Unchanged, {}};
    }
    std::string old = cvar.value;
    cvar.value = text;
    callPlugin("cvar_changed", {cvar.name, cvar.value}, [&] {
        // A callback may register further callbacks; run those present now.
        const std::size_t count = cvar.callbacks.size();
        for (std::size_t i = 0; i < count; ++i) {
            auto callback = cvar.callbacks[i];
            callback(old, CVarWrapper(addressOf(&cvar)));
        }
    });
    return {SetResult::Changed, {}};
}

bool Host::removeCvar(const std::string& name) {
    if (cvars_.erase(name) == 0) return false;
    std::erase(cvarOrder_, name);
    return true;
}

void Host::registerNotifier(Notifier notifier) {
    for (auto& existing : notifiers_) {
        if (existing.name == notifier.name) {
            existing = std::move(notifier);
            return;
        }
    }
    notifiers_.push_back(std::move(notifier));
}

std::vector<std::string> Host::execute(const std::string& line) {
    std::vector<std::string> refused;
    auto refuse = [&](std::string message) {
        log(message);
        refused.push_back(std::move(message));
    };
    for (auto& words : splitCommands(line)) {
        const std::string& name = words.front();
        bool handled = false;
        for (std::size_t i = 0; i < notifiers_.size(); ++i) {
            if (notifiers_[i].name != name) continue;
            std::vector<Value> args(words.begin(), words.end());
            auto callback = notifiers_[i].callback;
            callPlugin("notifier", std::move(args), [&] { callback(words); });
            handled = true;
            break;
        }
        if (handled) continue;
        if (Cvar* cvar = findCvar(name)) {
            if (words.size() == 1) {
                log(name + " = " + quoteForMessage(cvar->value));
            } else if (words.size() > 2) {
                refuse(name + ": takes one value, got " + std::to_string(words.size() - 1) +
                       "; quote a value that has blanks");
            } else if (auto outcome = setCvar(*cvar, words[1]); outcome.result == SetResult::Rejected) {
                refused.push_back(std::move(outcome.refusal));
            }
            continue;
        }
        refuse("Unknown command: " + quoteForMessage(name));
    }
    return refused;
}

// ---------------------------------------------------- hooks and drawables

std::size_t Host::findHooked(std::string_view name) const {
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].name == name) return i;
    }
    return hooks_.size();
}

void Host::hookEvent(const std::string& name, std::function<void(std::string)> handler) {
    const std::size_t at = findHooked(name);
    if (at == hooks_.size()) hooks_.push_back({name, {}});
    hooks_[at].entries.push_back({std::move(handler), true});
}

void Host::unhookEvent(const std::string& name) {
    const std::size_t at = findHooked(name);
    if (at == hooks_.size()) return;
    for (auto& entry : hooks_[at].entries) entry.active = false;
    if (firing_ == 0) compactHooks();
}

void Host::compactHooks() {
    for (auto& hooked : hooks_) std::erase_if(hooked.entries, [](const HookEntry& e) { return !e.active; });
    std::erase_if(hooks_, [](const HookedFunction& hooked) { return hooked.entries.empty(); });
}

void Host::fireHook(std::string_view name) {
    const std::size_t at = findHooked(name);
    if (at == hooks_.size()) return;
    ++firing_;
    // Indexes, not references: a handler may hook more functions and grow
    // either list. Nothing is removed while firing_ is up.
    const std::size_t count = hooks_[at].entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!hooks_[at].entries[i].active) continue;
        auto handler = hooks_[at].entries[i].handler;
        if (journal_.enabled()) recordFire("hook", {std::string(name)});
        // The SDK passes the name by value: the one copy a fire has to make.
        guarded("hook", [&] { handler(std::string(name)); });
    }
    if (--firing_ == 0) compactHooks();
}

const std::function<void(std::string)>* Host::hookHandler(std::string_view name, std::size_t index) const {
    const std::size_t at = findHooked(name);
    if (at == hooks_.size()) return nullptr;
    for (auto& entry : hooks_[at].entries) {
        if (!entry.active) continue;
        if (index-- == 0) return &entry.handler;
    }
    return nullptr;
}

int Host::activeHooks(const std::vector<HookEntry>& list) {
    int n = 0;
    for (const auto& entry : list) n += entry.active ? 1 : 0;
    return n;
}

int Host::hookCount(std::string_view name) const {
    const std::size_t at = findHooked(name);
    return at == hooks_.size() ? 0 : activeHooks(hooks_[at].entries);
}

int Host::hookCount() const {
    int n = 0;
    for (const auto& hooked : hooks_) n += activeHooks(hooked.entries);
    return n;
}

void Host::registerDrawable(std::function<void(CanvasWrapper)> drawable) { drawables_.push_back(std::move(drawable)); }

void Host::unregisterDrawables() { drawables_.clear(); }

void Host::draw() {
    canvas_.texts.clear();
    canvas_.color = {};
    canvas_.position = {};
    // Copies: a drawable may unregister the drawables while it runs. A draw
    // from inside a drawable gets copies of its own.
    std::vector<std::function<void(CanvasWrapper)>> nested;
    auto& drawables = inDraw_ ? nested : drawing_;
    drawables.assign(drawables_.begin(), drawables_.end());
    const bool outer = !inDraw_;
    inDraw_ = true;
    for (const auto& drawable : drawables) {
        if (journal_.enabled()) recordFire("drawable", {});
        guarded("drawable", [&] { drawable(CanvasWrapper(addressOf(&canvas_))); });
    }
    if (outer) {
        inDraw_ = false;
        drawing_.clear();
    }
}

void Host::enqueue(std::function<void(GameWrapper*)> fn) { executeQueue_.push_back(std::move(fn)); }

void Host::runExecuteQueue() {
    auto queue = std::move(executeQueue_);
    executeQueue_.clear();
    for (auto& fn : queue) {
        callPlugin("execute", {}, [&] { fn(game_.get()); });
    }
}

void Host::frame(const std::function<void()>& physics) {
    world_.vehicleInput = world_.producedInput;
    world_.inputOverridden = false;
    fireHook(kInputOverrideFunction);
    if (physics) physics();
    fireHook(kViewportTickFunction);
    draw();
    runExecuteQueue();
}

int Host::forgetPluginCallbacks() {
    int left = hookCount() + drawableCount();
    hooks_.clear();
    drawables_.clear();
    executeQueue_.clear();
    notifiers_.clear();
    for (auto& [name, cvar] : cvars_) cvar->callbacks.clear();
    return left;
}

void Host::callPlugin(const char* kind, std::vector<Value> args, const std::function<void()>& call) {
    if (journal_.enabled()) recordFire(kind, std::move(args));
    guarded(kind, call);
}

void Host::recordFire(const char* kind, std::vector<Value> args) {
    JournalEntry entry;
    entry.t = nowMs_;
    entry.fire = true;
    entry.name = kind;
    entry.args = std::move(args);
    journal_.record(std::move(entry));
}

// ------------------------------------------------------------ journal

void Host::recordOp(const char* op, std::string obj, std::vector<Value> args, std::optional<Value> ret) {
    JournalEntry entry;
    entry.t = nowMs_;
    entry.name = op;
    entry.obj = std::move(obj);
    entry.args = std::move(args);
    entry.ret = std::move(ret);
    journal_.record(std::move(entry));
}

bool Host::present(const ObjectHeader* object) const {
    if (object == nullptr) return false;
    switch (object->kind) {
        case ObjectKind::Ball: return world_.ballPresent;
        case ObjectKind::Car: {
            auto* car = reinterpret_cast<const Car*>(object);
            return car - world_.cars.data() < world_.carCount;
        }
        case ObjectKind::Server:
        case ObjectKind::CarList: return world_.gameEventPresent;
        case ObjectKind::Controller: return world_.controllerPresent;
        default: return true;
    }
}

std::string Host::nameOf(const ObjectHeader* object) const {
    if (object == nullptr) return "none";
    switch (object->kind) {
        case ObjectKind::Game: return "game";
        case ObjectKind::CvarManager: return "cvars";
        case ObjectKind::Cvar: return "cvar:" + reinterpret_cast<const Cvar*>(object)->name;
        case ObjectKind::Server: return "server";
        case ObjectKind::CarList: return "cars";
        case ObjectKind::Ball: return "ball";
        case ObjectKind::Car: {
            auto index = reinterpret_cast<const Car*>(object) - world_.cars.data();
            return index == 0 ? "car" : "car" + std::to_string(index);
        }
        case ObjectKind::Controller: return "controller";
        case ObjectKind::Canvas: return "canvas";
    }
    return "none";
}

void Journal::record(JournalEntry entry) {
    if (sink_) sink_(entry);
    if (keep_) entries_.push_back(std::move(entry));
}

}  // namespace host
