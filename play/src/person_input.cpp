// The person's keys and gamepads turned into the car's input, one frame at a time.
#include "play/src/person_input.h"

#include <algorithm>
#include <cmath>

namespace play {

namespace {

// Sticks rest a little off centre; less than this is no input.
constexpr int kStickDeadZone = 8000;
constexpr int kTriggerDeadZone = 2000;

// A reading short of the dead zone gives 0, and the rest is not rescaled, so the output steps from
// 0 to about 0.24 (8000 / 32767). The clamp matters at the far negative end: SDL's lowest value,
// -32768, would otherwise divide to slightly below -1.
float stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    const int value = SDL_GameControllerGetAxis(pad, axis);
    if (std::abs(value) < kStickDeadZone) return 0.0f;
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

float trigger(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    const int value = SDL_GameControllerGetAxis(pad, axis);
    return value < kTriggerDeadZone ? 0.0f : std::clamp(static_cast<float>(value) / 32767.0f, 0.0f, 1.0f);
}

bool button(SDL_GameController* pad, SDL_GameControllerButton which) {
    return SDL_GameControllerGetButton(pad, which) != 0;
}

}  // namespace

PersonInput::PersonInput() {
    for (const KeyBinding& binding : kKeyBindings) {
        const SDL_Scancode code = SDL_GetScancodeFromName(binding.key);
        // A key name SDL does not know yields no role and is passed over; the other bindings still
        // work.
        if (code != SDL_SCANCODE_UNKNOWN) roles_[code] = binding.role;
    }
}

// SDL's game controller subsystem must still be running here, since the pads are closed through
// it.
PersonInput::~PersonInput() {
    for (auto& [instance, pad] : pads_) SDL_GameControllerClose(pad);
}

std::optional<KeyRole> PersonInput::roleOf(SDL_Scancode key) const {
    const auto found = roles_.find(key);
    if (found == roles_.end()) return std::nullopt;
    return found->second;
}

// A press goes into both sets: the release takes it out of down_ only, so a key pressed and let go
// between two samples still counts in the next one.
void PersonInput::key(SDL_Scancode key, bool down) {
    const std::optional<KeyRole> role = roleOf(key);
    if (!role) return;
    if (down) {
        down_.insert(*role);
        tapped_.insert(*role);
    } else {
        down_.erase(*role);
    }
}

// Taps go too, or a press made before the release would still reach the next sample. Pads are
// polled afresh in sample(), so they are unaffected.
void PersonInput::releaseKeys() {
    down_.clear();
    tapped_.clear();
}

void PersonInput::controllerAdded(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr) return;
    const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.contains(instance)) {
        SDL_GameControllerClose(pad);  // already open: SDL counts the second open
        return;
    }
    // Kept by instance id, not device index: SDL's removal event carries the instance id, and
    // indices shift as devices come and go.
    pads_[instance] = pad;
}

void PersonInput::controllerRemoved(SDL_JoystickID instance) {
    const auto found = pads_.find(instance);
    if (found == pads_.end()) return;
    SDL_GameControllerClose(found->second);
    pads_.erase(found);
}

bool PersonInput::held(KeyRole role) const { return down_.contains(role) || tapped_.contains(role); }

// Keys and every open pad are summed, and clamped only at the end: the throttle key (1) with a
// left trigger at 0.5 gives 0.5, and with a right trigger at 0.5 gives 1.5, cut to 1. Opposite
// keys cancel to 0. Each call uses up the taps, so a second call in the same frame would miss
// them.
ControllerInput PersonInput::sample() {
    float throttle = (held(KeyRole::Throttle) ? 1.0f : 0.0f) - (held(KeyRole::Reverse) ? 1.0f : 0.0f);
    float steer = (held(KeyRole::SteerRight) ? 1.0f : 0.0f) - (held(KeyRole::SteerLeft) ? 1.0f : 0.0f);
    float pitch = 0.0f;
    bool jump = held(KeyRole::Jump);
    bool boost = held(KeyRole::Boost);
    bool handbrake = held(KeyRole::Handbrake);
    for (const auto& [instance, pad] : pads_) {
        throttle += trigger(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) - trigger(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        steer += stick(pad, SDL_CONTROLLER_AXIS_LEFTX);
        // SDL's vertical axis grows downwards, so a stick pulled back gives positive pitch.
        pitch += stick(pad, SDL_CONTROLLER_AXIS_LEFTY);
        jump = jump || button(pad, SDL_CONTROLLER_BUTTON_A);
        boost = boost || button(pad, SDL_CONTROLLER_BUTTON_B);
        handbrake = handbrake || button(pad, SDL_CONTROLLER_BUTTON_X);
    }
    // Only after the last held() call above; a key still down stays in down_ and counts again next
    // time.
    tapped_.clear();

    ControllerInput input{};
    input.Throttle = std::clamp(throttle, -1.0f, 1.0f);
    input.Steer = std::clamp(steer, -1.0f, 1.0f);
    input.Yaw = input.Steer;
    input.Pitch = std::clamp(pitch, -1.0f, 1.0f);
    input.Jump = jump ? 1 : 0;
    input.ActivateBoost = boost ? 1 : 0;
    input.HoldingBoost = boost ? 1 : 0;
    input.Handbrake = handbrake ? 1 : 0;
    return input;
}

}  // namespace play
