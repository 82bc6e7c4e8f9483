// The host's objects tied to it, and one frame in the host's order: input hooks, physics, tick hooks, drawing.
#include "host/host.h"

namespace host {

namespace {
// The host constructed last, if it still lives. With A then B constructed, destroying A leaves B
// current, while destroying B leaves null, not A.
Host* currentHost = nullptr;
}

Host* currentHostForEmptyHandles() { return currentHost; }

Host::Host() {
    // Cars are absent from this list because they get host and kind together further down.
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
    currentHost = this;
}

Host::~Host() {
    if (currentHost == this) currentHost = nullptr;
}

// The input is copied afresh and the override flag lowered before the input hooks fire, so neither
// carries over from an earlier frame. Queued work runs last, after drawing.
void Host::frame(const std::function<void()>& physics) {
    world_.vehicleInput = world_.producedInput;
    world_.inputOverridden = false;
    hooks_.fire(kInputOverrideFunction);
    if (physics) physics();
    hooks_.fire(kViewportTickFunction);
    drawables_.draw();
    executeQueue_.run();
}

int Host::forgetPluginCallbacks() {
    // Counted before the clearing, which would make it 0. Queued work and console callbacks are
    // dropped too but not counted.
    int left = hooks_.count() + drawables_.count();
    hooks_.clear();
    drawables_.clear();
    executeQueue_.clear();
    console_.forgetCallbacks();
    return left;
}

bool Host::present(const ObjectHeader* object) const {
    if (object == nullptr) return false;
    switch (object->kind) {
        case ObjectKind::Ball: return world_.ballPresent;
        case ObjectKind::Car: {
            // Needs the header at the start of Car and the car inside world_.cars, as its index
            // decides: with carCount 2, slots 0 and 1 are present and slot 2 is not.
            auto* car = reinterpret_cast<const Car*>(object);
            return car - world_.cars.data() < world_.carCount;
        }
        case ObjectKind::Server:
        case ObjectKind::CarList: return world_.gameEventPresent;
        case ObjectKind::Controller: return world_.controllerPresent;
        default: return true;
    }
}

}  // namespace host
