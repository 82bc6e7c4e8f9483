// The console-variable manager, console variables and the canvas.
#include "handle.h"
#include "host/console_text.h"
#include "host/drawables.h"

using namespace host;

CVarWrapper CVarManagerWrapper::registerCvar(std::string cvar, std::string defaultValue, std::string desc,
                                             bool searchAble, bool hasMin, float min, bool hasMax, float max,
                                             bool saveToCfg) {
    Host* host = hostOf(memory_address);
    if (host == nullptr) return CVarWrapper(0);
    Cvar& variable = host->console().registerCvar(cvar, defaultValue, desc);
    std::uintptr_t address = addressOf(&variable);
    if (host->journal().enabled()) {
        host->recordOp("CVarManagerWrapper::registerCvar", "cvars",
                       {cvar, defaultValue, desc, searchAble, hasMin, min, hasMax, max, saveToCfg},
                       Value{handleName(address)});
    }
    return CVarWrapper(address);
}

CVarWrapper CVarManagerWrapper::getCvar(std::string cvar) {
    Host* host = hostOf(memory_address);
    if (host == nullptr) return CVarWrapper(0);
    Cvar* variable = host->console().findCvar(cvar);
    std::uintptr_t address = variable ? addressOf(variable) : 0;
    if (host->journal().enabled()) host->recordOp("CVarManagerWrapper::getCvar", "cvars", {cvar}, Value{handleName(address)});
    return CVarWrapper(address);
}

void CVarManagerWrapper::registerNotifier(std::string cvar, std::function<void(std::vector<std::string>)> notifier,
                                          std::string description, unsigned char permissions) {
    Host* host = hostOf(memory_address);
    if (host == nullptr) return;
    if (host->journal().enabled()) {
        host->recordOp("CVarManagerWrapper::registerNotifier", "cvars",
                       {cvar, description, std::int64_t{permissions}});
    }
    host->console().registerNotifier({cvar, std::move(notifier), description, permissions});
}

void CVarManagerWrapper::executeCommand(std::string command, bool log) {
    Host* host = hostOf(memory_address);
    if (host == nullptr) return;
    if (host->journal().enabled()) host->recordOp("CVarManagerWrapper::executeCommand", "cvars", {command, log});
    host->console().execute(command);
}

void CVarManagerWrapper::log(std::string text) {
    Host* host = hostOf(memory_address);
    if (host == nullptr) return;
    if (host->journal().enabled()) host->recordOp("CVarManagerWrapper::log", "cvars", {text});
    host->consoleLog().add(std::move(text));
}

void CVarWrapper::addOnValueChanged(std::function<void(std::string, CVarWrapper)> callback) {
    if (auto* cvar = objectAt<Cvar>(memory_address)) cvar->callbacks.push_back(std::move(callback));
    if (journaling(memory_address)) journalOp(memory_address, "CVarWrapper::addOnValueChanged");
}

bool CVarWrapper::getBoolValue() {
    auto* cvar = objectAt<Cvar>(memory_address);
    bool value = cvar != nullptr && intValue(cvar->value) != 0;
    if (journaling(memory_address)) journalOp(memory_address, "CVarWrapper::getBoolValue", {}, Value{value});
    return value;
}

int CVarWrapper::getIntValue() {
    auto* cvar = objectAt<Cvar>(memory_address);
    int value = cvar != nullptr ? intValue(cvar->value) : 0;
    if (journaling(memory_address)) journalOp(memory_address, "CVarWrapper::getIntValue", {}, Value{std::int64_t{value}});
    return value;
}

float CVarWrapper::getFloatValue() {
    auto* cvar = objectAt<Cvar>(memory_address);
    float value = cvar != nullptr ? static_cast<float>(numericValue(cvar->value)) : 0.0f;
    if (journaling(memory_address)) journalOp(memory_address, "CVarWrapper::getFloatValue", {}, Value{value});
    return value;
}

std::string CVarWrapper::getStringValue() {
    auto* cvar = objectAt<Cvar>(memory_address);
    std::string value = cvar != nullptr ? cvar->value : std::string();
    if (journaling(memory_address)) journalOp(memory_address, "CVarWrapper::getStringValue", {}, Value{value});
    return value;
}

void CVarWrapper::setValue(int value) {
    auto* cvar = objectAt<Cvar>(memory_address);
    if (journaling(memory_address)) journalOp(memory_address, "CVarWrapper::setValue", {std::int64_t{value}});
    if (cvar != nullptr) cvar->header.host->console().setCvar(*cvar, std::to_string(value));
}

CVarWrapper::operator bool() {
    bool present = memory_address != 0;
    if (journaling(memory_address)) journalOp(memory_address, "CVarWrapper::operator bool", {}, Value{present});
    return present;
}

void CanvasWrapper::SetColor(LinearColor color) {
    if (auto* canvas = objectAt<Canvas>(memory_address)) canvas->color = color;
    if (journaling(memory_address)) journalOp(memory_address, "CanvasWrapper::SetColor", {color});
}

void CanvasWrapper::SetPosition(Vector2F position) {
    if (auto* canvas = objectAt<Canvas>(memory_address)) canvas->position = position;
    if (journaling(memory_address)) journalOp(memory_address, "CanvasWrapper::SetPosition", {position});
}

void CanvasWrapper::DrawString(std::string text, float xScale, float yScale, bool dropShadow, bool wrapText) {
    if (journaling(memory_address)) {
        journalOp(memory_address, "CanvasWrapper::DrawString", {text, xScale, yScale, dropShadow, wrapText});
    }
    auto* canvas = objectAt<Canvas>(memory_address);
    if (canvas != nullptr && canvas->texts.size() < kMostCanvasTexts) {
        canvas->texts.push_back(
            {canvasText(std::move(text)), canvas->position, canvas->color, xScale, yScale, dropShadow, wrapText});
    }
}
