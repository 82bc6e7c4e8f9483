#pragma once

// The host-side objects that wrapper handles point at. Every one starts with
// an ObjectHeader so that an untyped handle can be checked and named.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "trovekmod/value_types.h"
#include "trovekmod/wrappers.h"

namespace host {

class Host;

enum class ObjectKind : std::uint8_t { Game, CvarManager, Cvar, Server, CarList, Ball, Car, Controller, Canvas };

struct ObjectHeader {
    Host* host = nullptr;
    ObjectKind kind = ObjectKind::Game;
};

struct Ball {
    ObjectHeader header;
    Vector location{0.0f, 0.0f, 91.25f};
    Vector velocity{};
    Vector angularVelocity{};
    float radius = 91.25f;
};

struct Car {
    ObjectHeader header;
    Vector location{};
    Rotator rotation{};
    Vector velocity{};
    Vector angularVelocity{};
};

struct CanvasText {
    std::string text;
    Vector2F position;
    LinearColor color;
    float xScale = 0.0f;
    float yScale = 0.0f;
    bool dropShadow = false;
    bool wrapText = false;
};

struct Canvas {
    ObjectHeader header;
    LinearColor color{};
    Vector2F position{};
    std::vector<CanvasText> texts;  // what the current frame drew, in order
};

using ValueChangedCallback = std::function<void(std::string, CVarWrapper)>;

struct Cvar {
    ObjectHeader header;
    std::string name;
    std::string journalName;  // "cvar:NAME": the journal's name for it, made once
    std::string defaultValue;
    std::string description;
    std::string value;
    bool numeric = false;  // decided by the default text; numeric variables refuse other text
    std::vector<ValueChangedCallback> callbacks;
};

struct Singleton {
    ObjectHeader header;
};

// What a wrapper handle carries for a host object: its address.
inline std::uintptr_t addressOf(const void* object) { return reinterpret_cast<std::uintptr_t>(object); }

}  // namespace host
