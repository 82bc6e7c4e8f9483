/*
 * Gives every boundary call a dense number from 0 up, and builds a name table and a bit set on
 * that number. The enum's order carries the meaning: fires come first, ops after, so telling them
 * apart is one comparison and finding a name is one array index. CallSet keeps one bit per number,
 * which lets the journal merge what its readers want and test a call before any record is built.
 * Compile-time checks tie the table to the enum and the enum to the set's 64 bits.
 */
#pragma once

// The kinds of call the journal records, one small id each: the host's calls
// into the plugin ("fires", named by kind) and the plugin's calls into the
// host ("ops", named "Class::Method"). The names are the trace's; an
// observer subscribes to the ids it reads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace host {

// The values are implicit and must stay so: they index kCallNames and select bits in CallSet. A
// new fire goes before CvarManagerRegisterCvar and a new op after it but before GameExecute, each
// with its row at the same place in kCallNames.
enum class Call : std::uint8_t {
    // -------------------------------------- fires: the host calls the plugin
    Load,
    Unload,
    Hook,
    Drawable,
    Execute,
    Notifier,
    CvarChanged,
    AttachUi,
    SettingsTitle,
    Settings,
    // ---------------------------------------- ops: the plugin calls the host
    CvarManagerRegisterCvar,
    CvarManagerGetCvar,
    CvarManagerRegisterNotifier,
    CvarManagerExecuteCommand,
    CvarManagerLog,
    CvarAddOnValueChanged,
    CvarGetBoolValue,
    CvarGetIntValue,
    CvarGetFloatValue,
    CvarGetStringValue,
    CvarSetValue,
    CvarPresent,
    CanvasSetColor,
    CanvasSetPosition,
    CanvasDrawString,
    ActorGetLocation,
    ActorSetLocation,
    ActorSetRotation,
    ActorSetVelocity,
    ActorSetAngularVelocity,
    ActorStop,
    ActorPresent,
    BallGetRadius,
    BallDoExplode,
    ControllerSetVehicleInput,
    GameEventGetCars,
    CarsCount,
    CarsGet,
    ServerGetBall,
    ServerSetTotalGameBalls,
    ServerDestroyBalls,
    ServerResetBalls,
    ServerGenerateShot,
    GameHookEvent,
    GameUnhookEvent,
    GameRegisterDrawable,
    GameUnregisterDrawables,
    GameGetGameEventAsServer,
    GameGetPlayerController,
    GameExecute,
};

// The boundary between the two groups. The ten fires take 0 to 9, so this is 10; an op placed
// ahead of it would count as a fire in isFire and CallSet::fires.
inline constexpr Call kFirstOp = Call::CvarManagerRegisterCvar;
// Taken from the last enumerator, 49 + 1 = 50. An enumerator added after GameExecute would not be
// counted: its name lookup would run past the table and all() would leave it out.
inline constexpr std::size_t kCallCount = static_cast<std::size_t>(Call::GameExecute) + 1;

struct CallName {
    Call call;
    std::string_view name;
};

// In the enum's order (checked below).
inline constexpr std::array<CallName, kCallCount> kCallNames{{
    {Call::Load, "load"},
    {Call::Unload, "unload"},
    {Call::Hook, "hook"},
    {Call::Drawable, "drawable"},
    {Call::Execute, "execute"},
    {Call::Notifier, "notifier"},
    {Call::CvarChanged, "cvar_changed"},
    {Call::AttachUi, "attach_ui"},
    {Call::SettingsTitle, "settings_title"},
    {Call::Settings, "settings"},
    {Call::CvarManagerRegisterCvar, "CVarManagerWrapper::registerCvar"},
    {Call::CvarManagerGetCvar, "CVarManagerWrapper::getCvar"},
    {Call::CvarManagerRegisterNotifier, "CVarManagerWrapper::registerNotifier"},
    {Call::CvarManagerExecuteCommand, "CVarManagerWrapper::executeCommand"},
    {Call::CvarManagerLog, "CVarManagerWrapper::log"},
    {Call::CvarAddOnValueChanged, "CVarWrapper::addOnValueChanged"},
    {Call::CvarGetBoolValue, "CVarWrapper::getBoolValue"},
    {Call::CvarGetIntValue, "CVarWrapper::getIntValue"},
    {Call::CvarGetFloatValue, "CVarWrapper::getFloatValue"},
    {Call::CvarGetStringValue, "CVarWrapper::getStringValue"},
    {Call::CvarSetValue, "CVarWrapper::setValue"},
    {Call::CvarPresent, "CVarWrapper::operator bool"},
    {Call::CanvasSetColor, "CanvasWrapper::SetColor"},
    {Call::CanvasSetPosition, "CanvasWrapper::SetPosition"},
    {Call::CanvasDrawString, "CanvasWrapper::DrawString"},
    {Call::ActorGetLocation, "ActorWrapper::GetLocation"},
    {Call::ActorSetLocation, "ActorWrapper::SetLocation"},
    {Call::ActorSetRotation, "ActorWrapper::SetRotation"},
    {Call::ActorSetVelocity, "ActorWrapper::SetVelocity"},
    {Call::ActorSetAngularVelocity, "ActorWrapper::SetAngularVelocity"},
    {Call::ActorStop, "ActorWrapper::Stop"},
    {Call::ActorPresent, "ActorWrapper::operator bool"},
    {Call::BallGetRadius, "BallWrapper::GetRadius"},
    {Call::BallDoExplode, "BallWrapper::DoExplode"},
    {Call::ControllerSetVehicleInput, "PlayerControllerWrapper::SetVehicleInput"},
    {Call::GameEventGetCars, "GameEventWrapper::GetCars"},
    {Call::CarsCount, "ArrayWrapper<CarWrapper>::Count"},
    {Call::CarsGet, "ArrayWrapper<CarWrapper>::Get"},
    {Call::ServerGetBall, "ServerWrapper::GetBall"},
    {Call::ServerSetTotalGameBalls, "ServerWrapper::SetTotalGameBalls"},
    {Call::ServerDestroyBalls, "ServerWrapper::DestroyBalls"},
    {Call::ServerResetBalls, "ServerWrapper::ResetBalls"},
    {Call::ServerGenerateShot, "ServerWrapper::GenerateShot"},
    {Call::GameHookEvent, "GameWrapper::HookEvent"},
    {Call::GameUnhookEvent, "GameWrapper::UnhookEvent"},
    {Call::GameRegisterDrawable, "GameWrapper::RegisterDrawable"},
    {Call::GameUnregisterDrawables, "GameWrapper::UnregisterDrawables"},
    {Call::GameGetGameEventAsServer, "GameWrapper::GetGameEventAsServer"},
    {Call::GameGetPlayerController, "GameWrapper::GetPlayerController"},
    {Call::GameExecute, "GameWrapper::Execute"},
}};

// Runs at compile time, so a misplaced row stops the build instead of giving calls wrong names. A
// forgotten row is caught too: the array's unfilled tail is zeroed, so its last element would
// carry Load (0) where 49 is expected.
static_assert(
    [] {
        for (std::size_t i = 0; i < kCallNames.size(); ++i) {
            if (static_cast<std::size_t>(kCallNames[i].call) != i) return false;
        }
        return true;
    }(),
    "kCallNames lists the calls in the enum's order");

// An unchecked index, valid only for the enum's own values. The view is of a string literal, so a
// caller may hold it for as long as it likes.
constexpr std::string_view callName(Call call) { return kCallNames[static_cast<std::size_t>(call)].name; }
constexpr bool isFire(Call call) { return call < kFirstOp; }

// The call of that name, if there is one: for code that reads names back (a
// kept journal entry turned into a record again, the tests), never on a frame.
std::optional<Call> callNamed(std::string_view name);

// A set of calls: what an observer reads.
class CallSet {
public:
    constexpr CallSet() = default;
    // Order and repeats don't matter, since setting a bit twice leaves it set.
    constexpr CallSet(std::initializer_list<Call> calls) {
        for (Call call : calls) bits_ |= bit(call);
    }
    static constexpr CallSet all() {
        CallSet set;
        // Shifting a 64-bit value by 64 is undefined, so a full set needs its own case. With 50
        // calls the other branch sets bits 0 to 49.
        set.bits_ = kCallCount == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << kCallCount) - 1;
        return set;
    }

    // The host's calls into the plugin, all kinds.
    static constexpr CallSet fires() {
        CallSet set;
        // One less than a single bit sets every bit below it: 1024 - 1 = 1023, bits 0 to 9,
        // exactly the fires.
        set.bits_ = bit(kFirstOp) - 1;
        return set;
    }

    constexpr bool has(Call call) const { return (bits_ & bit(call)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    // `a` is a copy, so neither operand changes.
    friend constexpr CallSet operator|(CallSet a, CallSet b) {
        a.bits_ |= b.bits_;
        return a;
    }
    friend constexpr bool operator==(CallSet, CallSet) = default;

private:
    // The one must be 64 bits wide before the shift: ids go up to 49, beyond what a 32-bit int can
    // be shifted by.
    static constexpr std::uint64_t bit(Call call) { return std::uint64_t{1} << static_cast<unsigned>(call); }
    std::uint64_t bits_ = 0;
};
static_assert(kCallCount <= 64, "a CallSet holds one bit per call");

}  // namespace host
