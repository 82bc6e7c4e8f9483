/*
 * Declares the calls a plugin makes into the host, as classes that each hold one address and no
 * other state. GameWrapper and CVarManagerWrapper are the starting points: the plugin base class
 * keeps a shared pointer to each, and their methods hand out the server, player controller and
 * cvar handles. The server handle leads on to the ball and the cars. Control comes back through
 * the std::function callbacks given to the host.
 */
#pragma once

// Handles to host objects. Each is a copyable value around an opaque address
// that only the host can interpret; an address of 0 is an empty handle. The
// member functions are defined by the host's pluginsdk library.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "trovekmod/export.h"
#include "trovekmod/value_types.h"

class SDK_API ObjectWrapper {
public:
    // Explicit, so a plain integer never turns into a handle unnoticed. Derived handles add no
    // fields, so copying a BallWrapper into an ActorWrapper loses the type but keeps the whole
    // address.
    explicit ObjectWrapper(std::uintptr_t address = 0) : memory_address(address) {}
    std::uintptr_t memory_address;
};

class SDK_API ActorWrapper : public ObjectWrapper {
public:
    using ObjectWrapper::ObjectWrapper;
    Vector GetLocation();
    void SetLocation(Vector location);
    void SetRotation(Rotator rotation);
    void SetVelocity(Vector velocity);
    void SetAngularVelocity(Vector velocity, bool addToCurrent);
    void Stop();
    explicit operator bool();
};

class SDK_API BallWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
    float GetRadius();
    void DoExplode();
};

class SDK_API CarWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
};

// Left without a body, so an ArrayWrapper of anything but CarWrapper fails to compile when used.
template <typename T>
class ArrayWrapper;

template <>
class SDK_API ArrayWrapper<CarWrapper> : public ObjectWrapper {
public:
    using ObjectWrapper::ObjectWrapper;
    int Count();
    CarWrapper Get(int index);
};

class SDK_API GameEventWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
    ArrayWrapper<CarWrapper> GetCars();
};

class SDK_API ServerWrapper : public GameEventWrapper {
public:
    using GameEventWrapper::GameEventWrapper;
    BallWrapper GetBall();
    void SetTotalGameBalls(int count);
    void DestroyBalls();
    void ResetBalls();
    // In the simulator the result is a launch velocity, and a zero vector means no shot. A level
    // shot over 2000 uu at speed 1000 takes 2 s, so under gravity of -650 it leaves with Z = 650.
    Vector GenerateShot(Vector startPos, Vector destination, float speed);
};

class SDK_API PlayerControllerWrapper : public ActorWrapper {
public:
    using ActorWrapper::ActorWrapper;
    void SetVehicleInput(ControllerInput input);
};

class SDK_API CanvasWrapper : public ObjectWrapper {
public:
    using ObjectWrapper::ObjectWrapper;
    void SetColor(LinearColor color);
    void SetPosition(Vector2F position);
    void DrawString(std::string text, float xScale, float yScale, bool dropShadow, bool wrapText);
};

class GameWrapper;

class SDK_API GameWrapper {
public:
    explicit GameWrapper(std::uintptr_t address = 0) : memory_address(address) {}
    void HookEvent(std::string eventName, std::function<void(std::string eventName)> callback);
    // Takes the name alone, so a caller cannot pick out one of several callbacks on the same
    // event.
    void UnhookEvent(std::string eventName);
    void RegisterDrawable(std::function<void(CanvasWrapper canvas)> callback);
    void UnregisterDrawables();
    ServerWrapper GetGameEventAsServer();
    PlayerControllerWrapper GetPlayerController();
    // The lambda is queued and runs later, so whatever it captures must still be valid then.
    void Execute(std::function<void(GameWrapper*)> theLambda);
    std::uintptr_t memory_address;
};

class SDK_API CVarWrapper : public ObjectWrapper {
public:
    using ObjectWrapper::ObjectWrapper;
    void addOnValueChanged(std::function<void(std::string oldValue, CVarWrapper cvar)> callback);
    bool getBoolValue();
    int getIntValue();
    float getFloatValue();
    std::string getStringValue();
    void setValue(int value);
    explicit operator bool();
};

class SDK_API CVarManagerWrapper {
public:
    explicit CVarManagerWrapper(std::uintptr_t address = 0) : memory_address(address) {}
    // The bounds have their own flags because 0 is both a possible bound and the default value.
    CVarWrapper registerCvar(std::string cvar, std::string defaultValue, std::string desc = "",
                             bool searchAble = true, bool hasMin = false, float min = 0,
                             bool hasMax = false, float max = 0, bool saveToCfg = true);
    CVarWrapper getCvar(std::string cvar);
    // No call here takes a notifier back, which is why Vandrel's lambdas check a life token before
    // touching the plugin.
    void registerNotifier(std::string cvar, std::function<void(std::vector<std::string>)> notifier,
                          std::string description, unsigned char permissions);
    void executeCommand(std::string command, bool log = true);
    void log(std::string text);
    std::uintptr_t memory_address;
};
