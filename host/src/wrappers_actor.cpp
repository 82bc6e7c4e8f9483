// Actors: the ball, the cars, and the presence test every handle shares.
#include "handle.h"

using namespace host;

namespace {

// Handles hold only an address, so each call here looks the object up again, reads or writes it in
// place, then offers the call to the journal. stateOf turns an address into pointers to the fields
// of a ball or a car, which lets the ActorWrapper methods serve both kinds by one path; a null
// pointer means there is no such field to touch. When the object is not found, reads give a
// default value and writes do nothing, but the call still goes to the journal step.
struct ActorState {
    Vector* location = nullptr;
    Vector* velocity = nullptr;
    Vector* angularVelocity = nullptr;
    Rotator* rotation = nullptr;
};

ActorState stateOf(std::uintptr_t address) {
    auto* header = liveObject<ObjectHeader>(address);
    if (header == nullptr) return {};
    if (header->kind == ObjectKind::Ball) {
        // The cast from header to whole object relies on the header being the first member of
        // Ball, and of Car below.
        auto* ball = reinterpret_cast<Ball*>(header);
        // A ball has no rotation here, so SetRotation on one changes nothing.
        return {&ball->location, &ball->velocity, &ball->angularVelocity, nullptr};
    }
    if (header->kind == ObjectKind::Car) {
        auto* car = reinterpret_cast<Car*>(header);
        return {&car->location, &car->velocity, &car->angularVelocity, &car->rotation};
    }
    return {};
}

}  // namespace

Vector ActorWrapper::GetLocation() {
    auto state = stateOf(memory_address);
    Vector location = state.location ? *state.location : Vector{};
    if (auto op = journaled(memory_address, Call::ActorGetLocation)) op.record({}, location);
    return location;
}

void ActorWrapper::SetLocation(Vector location) {
    if (auto state = stateOf(memory_address); state.location) *state.location = location;
    if (auto op = journaled(memory_address, Call::ActorSetLocation)) op.record({location});
}

void ActorWrapper::SetRotation(Rotator rotation) {
    if (auto state = stateOf(memory_address); state.rotation) *state.rotation = rotation;
    if (auto op = journaled(memory_address, Call::ActorSetRotation)) op.record({rotation});
}

void ActorWrapper::SetVelocity(Vector velocity) {
    if (auto state = stateOf(memory_address); state.velocity) *state.velocity = velocity;
    if (auto op = journaled(memory_address, Call::ActorSetVelocity)) op.record({velocity});
}

void ActorWrapper::SetAngularVelocity(Vector velocity, bool addToCurrent) {
    if (auto state = stateOf(memory_address); state.angularVelocity) {
        // With a current X of 2 and a velocity X of 3, adding gives 5 and replacing gives 3.
        if (addToCurrent) {
            state.angularVelocity->X += velocity.X;
            state.angularVelocity->Y += velocity.Y;
            state.angularVelocity->Z += velocity.Z;
        } else {
            *state.angularVelocity = velocity;
        }
    }
    if (auto op = journaled(memory_address, Call::ActorSetAngularVelocity)) op.record({velocity, addToCurrent});
}

void ActorWrapper::Stop() {
    // Testing velocity covers angularVelocity too, because stateOf sets both or neither.
    if (auto state = stateOf(memory_address); state.velocity) {
        *state.velocity = {};
        *state.angularVelocity = {};
    }
    if (auto op = journaled(memory_address, Call::ActorStop)) op.record();
}

ActorWrapper::operator bool() {
    bool present = liveObject<ObjectHeader>(memory_address) != nullptr;
    if (auto op = journaled(memory_address, Call::ActorPresent)) op.record({}, present);
    return present;
}

float BallWrapper::GetRadius() {
    auto* ball = liveObject<Ball>(memory_address);
    float radius = ball ? ball->radius : 0.0f;
    if (auto op = journaled(memory_address, Call::BallGetRadius)) op.record({}, radius);
    return radius;
}

void BallWrapper::DoExplode() {
    // An exploded ball leaves the field until the balls are reset.
    if (auto* ball = liveObject<Ball>(memory_address)) {
        ball->header.host->world().explosions++;
        // From here ServerWrapper::GetBall returns a handle of 0, until ResetBalls sets the flag
        // again.
        ball->header.host->world().ballPresent = false;
    }
    if (auto op = journaled(memory_address, Call::BallDoExplode)) op.record();
}

void PlayerControllerWrapper::SetVehicleInput(ControllerInput input) {
    if (auto* controller = liveObject<ObjectHeader>(memory_address)) {
        World& world = controller->host->world();
        world.vehicleInput = input;
        // The flag marks vehicleInput as set by a call, which an input of all defaults could not
        // show by itself.
        world.inputOverridden = true;
    }
    if (auto op = journaled(memory_address, Call::ControllerSetVehicleInput)) op.record({input});
}
