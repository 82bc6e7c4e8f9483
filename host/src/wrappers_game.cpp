// The game event, its cars and balls, and the game access object.
#include <cmath>

#include "handle.h"

using namespace host;

namespace {

// A plugin starts at GameWrapper, takes the server handle from it, and from there reaches the cars
// and the ball, all kept in the host's one World. Each step hands on an address, with 0 for
// something absent, and a later call on such a handle gives an empty result or changes nothing.
// GameWrapper's own methods do nothing at all without a host. Hooks, drawables and queued
// callables are handed to the host's own registries, not called here.
Vector straightShot(Vector start, Vector target, float speed) {
    float dx = target.X - start.X, dy = target.Y - start.Y, dz = target.Z - start.Z;
    float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Catches a start equal to the target, where the division would be 0 by 0, and, being negated,
    // a length that is not a number.
    if (!(length > 0.0f)) return {};
    // From (0, 0, 0) to (300, 400, 0) the length is 500, so a speed of 1000 gives (600, 800, 0).
    return {dx / length * speed, dy / length * speed, dz / length * speed};
}

}  // namespace

ArrayWrapper<CarWrapper> GameEventWrapper::GetCars() {
    std::uintptr_t cars = 0;
    if (auto* server = liveObject<ObjectHeader>(memory_address)) cars = addressOf(&server->host->carList());
    if (auto op = journaled(memory_address, Call::GameEventGetCars)) op.record({}, handleName(cars));
    return ArrayWrapper<CarWrapper>(cars);
}

int ArrayWrapper<CarWrapper>::Count() {
    int count = 0;
    // The count is read from the world on each call, so a list handle obtained earlier follows
    // later changes.
    if (auto* list = liveObject<ObjectHeader>(memory_address)) count = list->host->world().carCount;
    if (auto op = journaled(memory_address, Call::CarsCount)) op.record({}, std::int64_t{count});
    return count;
}

CarWrapper ArrayWrapper<CarWrapper>::Get(int index) {
    std::uintptr_t car = 0;
    if (auto* list = liveObject<ObjectHeader>(memory_address)) {
        World& world = list->host->world();
        // The bound is carCount, not the size of the array: with 2 cars, indexes -1 and 2 both
        // give a handle of 0. The test for a negative index must come before the cast, which would
        // turn it into a huge one.
        if (index >= 0 && index < world.carCount) car = addressOf(&world.cars[static_cast<std::size_t>(index)]);
    }
    if (auto op = journaled(memory_address, Call::CarsGet)) op.record({std::int64_t{index}}, handleName(car));
    return CarWrapper(car);
}

BallWrapper ServerWrapper::GetBall() {
    std::uintptr_t ball = 0;
    if (auto* server = liveObject<ObjectHeader>(memory_address)) {
        if (server->host->world().ballPresent) ball = addressOf(&server->host->world().ball);
    }
    if (auto op = journaled(memory_address, Call::ServerGetBall)) op.record({}, handleName(ball));
    return BallWrapper(ball);
}

void ServerWrapper::SetTotalGameBalls(int count) {
    // This only stores the number; the ball on the field stays as it is until ResetBalls reads it.
    if (auto* server = liveObject<ObjectHeader>(memory_address)) server->host->world().totalGameBalls = count;
    if (auto op = journaled(memory_address, Call::ServerSetTotalGameBalls)) op.record({std::int64_t{count}});
}

void ServerWrapper::DestroyBalls() {
    // Only the flag is cleared; the ball keeps its location and velocities until ResetBalls
    // overwrites them.
    if (auto* server = liveObject<ObjectHeader>(memory_address)) server->host->world().ballPresent = false;
    if (auto op = journaled(memory_address, Call::ServerDestroyBalls)) op.record();
}

void ServerWrapper::ResetBalls() {
    if (auto* server = liveObject<ObjectHeader>(memory_address)) {
        World& world = server->host->world();
        // If either condition fails, ballPresent is left alone: a ball already in play stays, and
        // a destroyed one stays gone.
        if (world.totalGameBalls > 0 && world.resetBringsBall) {
            world.ballPresent = true;
            // The ball returns to its spawn point at rest, whatever motion it had when it left.
            world.ball.location = world.ballSpawn;
            world.ball.velocity = {};
            world.ball.angularVelocity = {};
        }
    }
    if (auto op = journaled(memory_address, Call::ServerResetBalls)) op.record();
}

Vector ServerWrapper::GenerateShot(Vector startPos, Vector destination, float speed) {
    Vector velocity{};
    if (auto* server = liveObject<ObjectHeader>(memory_address)) {
        World& world = server->host->world();
        // A generateShot function set on the world takes the place of the straight line; without a
        // server neither is used and the velocity keeps its default.
        velocity = world.generateShot ? world.generateShot(startPos, destination, speed)
                                      : straightShot(startPos, destination, speed);
    }
    if (auto op = journaled(memory_address, Call::ServerGenerateShot)) {
        op.record({startPos, destination, speed}, velocity);
    }
    return velocity;
}

void GameWrapper::HookEvent(std::string eventName, std::function<void(std::string)> callback) {
    if (Host* host = hostOf(memory_address)) {
        if (auto op = journaled(*host, Call::GameHookEvent, "game")) op.record({eventName});
        host->hooks().hook(eventName, std::move(callback));
    }
}

void GameWrapper::UnhookEvent(std::string eventName) {
    if (Host* host = hostOf(memory_address)) {
        if (auto op = journaled(*host, Call::GameUnhookEvent, "game")) op.record({eventName});
        host->hooks().unhook(eventName);
    }
}

void GameWrapper::RegisterDrawable(std::function<void(CanvasWrapper)> callback) {
    if (Host* host = hostOf(memory_address)) {
        if (auto op = journaled(*host, Call::GameRegisterDrawable, "game")) op.record();
        host->drawables().add(std::move(callback));
    }
}

void GameWrapper::UnregisterDrawables() {
    if (Host* host = hostOf(memory_address)) {
        if (auto op = journaled(*host, Call::GameUnregisterDrawables, "game")) op.record();
        // Removes every drawable the host holds, since there is no way here to name a single one.
        host->drawables().clear();
    }
}

ServerWrapper GameWrapper::GetGameEventAsServer() {
    std::uintptr_t server = 0;
    if (Host* host = hostOf(memory_address)) {
        if (host->world().gameEventPresent) server = addressOf(&host->server());
        // Recorded even when no game event is present, so the journal also shows the calls that
        // came back empty.
        if (auto op = journaled(*host, Call::GameGetGameEventAsServer, "game")) op.record({}, handleName(server));
    }
    return ServerWrapper(server);
}

PlayerControllerWrapper GameWrapper::GetPlayerController() {
    std::uintptr_t controller = 0;
    if (Host* host = hostOf(memory_address)) {
        if (host->world().controllerPresent) controller = addressOf(&host->controller());
        if (auto op = journaled(*host, Call::GameGetPlayerController, "game")) op.record({}, handleName(controller));
    }
    return PlayerControllerWrapper(controller);
}

void GameWrapper::Execute(std::function<void(GameWrapper*)> theLambda) {
    if (Host* host = hostOf(memory_address)) {
        if (auto op = journaled(*host, Call::GameExecute, "game")) op.record();
        // The callable is only queued, so its effects are not there yet when Execute returns;
        // SettingsScreen runs this queue after the page's frame, never inside it.
        host->executeQueue().enqueue(std::move(theLambda));
    }
}
