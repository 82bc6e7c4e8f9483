// The console-variable manager, console variables and the canvas.
#include "handle.h"
#include "host/console_text.h"
#include "host/drawables.h"

using namespace host;

// Manager calls go from the handle's address to its host and then to that host's console; with no
// host they return at once and journal nothing. Registering or finding a variable yields a
// CVarWrapper holding the variable's address, or 0 when there is none, and its getters convert the
// stored text on each read. Canvas calls keep a current colour and position, which DrawString
// copies into each text it adds, so both must be set before the text they are meant for.
CVarWrapper CVarManagerWrapper::registerCvar(std::string cvar, std::string defaultValue, std::string desc,
                                             bool searchAble, bool hasMin, float min, bool hasMax, float max,
                                             bool saveToCfg) {
    Host* host = hostOf(memory_address);
    if (host == nullptr) return CVarWrapper(0);
    Cvar* variable = host->console().registerCvar(cvar, defaultValue, desc);
    std::uintptr_t address = variable != nullptr ? addressOf(variable) : 0;
    if (auto op = journaled(*host, Call::CvarManagerRegisterCvar, "cvars")) {
        // The search, range and save arguments go to the journal only; the console was given just
        // the name, default and description.
        op.record({cvar, defaultValue, desc, searchAble, hasMin, min, hasMax, max, saveToCfg}, handleName(address));
    }
    return CVarWrapper(address);
}

CVarWrapper CVarManagerWrapper::getCvar(std::string cvar) {
    Host* host = hostOf(memory_address);
    if (host == nullptr) return CVarWrapper(0);
    Cvar* variable = host->console().findCvar(cvar);
    std::uintptr_t address = variable ? addressOf(variable) : 0;
    if (auto op = journaled(*host, Call::CvarManagerGetCvar, "cvars")) op.record({cvar}, handleName(address));
    return CVarWrapper(address);
}

void CVarManagerWrapper::registerNotifier(std::string cvar, std::function<void(std::vector<std::string>)> notifier,
                                          std::string description, unsigned char permissions) {
    Host* host = hostOf(memory_address);
    if (host == nullptr) return;
    // The record comes before the registration and leaves the notifier out, since a callable has
    // no value to write down.
    if (auto op = journaled(*host, Call::CvarManagerRegisterNotifier, "cvars")) {
        op.record({cvar, description, std::int64_t{permissions}});
    }
    host->console().registerNotifier({cvar, std::move(notifier), description, permissions});
}

void CVarManagerWrapper::executeCommand(std::string command, bool log) {
    Host* host = hostOf(memory_address);
    if (host == nullptr) return;
    // Recorded before it runs, so whatever the command journals while running follows it. The log
    // flag is recorded but not passed to the console.
    if (auto op = journaled(*host, Call::CvarManagerExecuteCommand, "cvars")) op.record({command, log});
    host->console().execute(command);
}

void CVarManagerWrapper::log(std::string text) {
    Host* host = hostOf(memory_address);
    if (host == nullptr) return;
    // This has to come before the next statement, which moves the text away.
    if (auto op = journaled(*host, Call::CvarManagerLog, "cvars")) op.record({text});
    host->consoleLog().add(std::move(text));
}

void CVarWrapper::addOnValueChanged(std::function<void(std::string, CVarWrapper)> callback) {
    // Callbacks are appended, so adding a second one keeps the first.
    if (auto* cvar = objectAt<Cvar>(memory_address)) cvar->callbacks.push_back(std::move(callback));
    if (auto op = journaled(memory_address, Call::CvarAddOnValueChanged)) op.record();
}

bool CVarWrapper::getBoolValue() {
    auto* cvar = objectAt<Cvar>(memory_address);
    // Any non-zero integer counts as true, -1 included; a handle with no variable reads as false.
    bool value = cvar != nullptr && intValue(cvar->value) != 0;
    if (auto op = journaled(memory_address, Call::CvarGetBoolValue)) op.record({}, value);
    return value;
}

int CVarWrapper::getIntValue() {
    auto* cvar = objectAt<Cvar>(memory_address);
    int value = cvar != nullptr ? intValue(cvar->value) : 0;
    if (auto op = journaled(memory_address, Call::CvarGetIntValue)) op.record({}, std::int64_t{value});
    return value;
}

float CVarWrapper::getFloatValue() {
    auto* cvar = objectAt<Cvar>(memory_address);
    float value = cvar != nullptr ? static_cast<float>(numericValue(cvar->value)) : 0.0f;
    if (auto op = journaled(memory_address, Call::CvarGetFloatValue)) op.record({}, value);
    return value;
}

std::string CVarWrapper::getStringValue() {
    auto* cvar = objectAt<Cvar>(memory_address);
    std::string value = cvar != nullptr ? cvar->value : std::string();
    if (auto op = journaled(memory_address, Call::CvarGetStringValue)) op.record({}, value);
    return value;
}

void CVarWrapper::setValue(int value) {
    auto* cvar = objectAt<Cvar>(memory_address);
    // Recorded before the change, so calls journaled while the console sets the value come after
    // this one.
    if (auto op = journaled(memory_address, Call::CvarSetValue)) op.record({std::int64_t{value}});
    // The value is stored as text, 5 as "5", and goes through the console rather than straight
    // into the variable.
    if (cvar != nullptr) cvar->header.host->console().setCvar(*cvar, std::to_string(value));
}

CVarWrapper::operator bool() {
    // Only the address is tested, unlike the actors' test, which looks for a live object.
    bool present = memory_address != 0;
    if (auto op = journaled(memory_address, Call::CvarPresent)) op.record({}, present);
    return present;
}

void CanvasWrapper::SetColor(LinearColor color) {
    if (auto* canvas = objectAt<Canvas>(memory_address)) canvas->color = color;
    if (auto op = journaled(memory_address, Call::CanvasSetColor)) op.record({color});
}

void CanvasWrapper::SetPosition(Vector2F position) {
    // The position stays until the next SetPosition; DrawString does not advance it, so two texts
    // drawn in a row share a corner.
    if (auto* canvas = objectAt<Canvas>(memory_address)) canvas->position = position;
    if (auto op = journaled(memory_address, Call::CanvasSetPosition)) op.record({position});
}

void CanvasWrapper::DrawString(std::string text, float xScale, float yScale, bool dropShadow, bool wrapText) {
    // The journal gets the text as the caller passed it, before it is cut for the canvas and moved
    // into the list.
    if (auto op = journaled(memory_address, Call::CanvasDrawString)) {
        op.record({text, xScale, yScale, dropShadow, wrapText});
    }
    auto* canvas = objectAt<Canvas>(memory_address);
    // Once the list holds kMostCanvasTexts, further texts are dropped from the canvas, though
    // their calls are still offered to the journal.
    if (canvas != nullptr && canvas->texts.size() < kMostCanvasTexts) {
        cutForCanvas(text);
        canvas->texts.push_back({std::move(text), canvas->position, canvas->color, xScale, yScale, dropShadow, wrapText});
    }
}
