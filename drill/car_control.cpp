// Putting the car back before each shot and holding it while the shot is set.
#include <cstdlib>

#include "clock.h"
#include "engine.h"
#include "spawn_point.h"

namespace {
inline constexpr double kCarReadyMs = 750.0;
inline constexpr double kFirstMoveMs = 200.0;
inline constexpr int kFireDelayMinMs = 500;
inline constexpr int kFireDelaySpanMs = 1501;  // 500..2000 inclusive
inline constexpr float kGoalAreaLimitY = -4500.0f;
}  // namespace

void VandrelEngine::resetCar() {
    ServerWrapper server = gameWrapper->GetGameEventAsServer();
    server.SetTotalGameBalls(1);
    server.DestroyBalls();
    ballTouched = false;
    CarWrapper car = server.GetCars().Get(0);

    std::size_t row = 0;
    if (randomSpawns) row = static_cast<std::size_t>(std::rand()) % spawnPoints.size();
    carSpawnLocation = spawnPoints[row].location;
    carSpawnRotation = spawnPoints[row].rotation;
    if (car) placeCar(car);

    carReadyAt = drill::nowMs() + kCarReadyMs;
    fireAt = carReadyAt + static_cast<double>(std::rand() % kFireDelaySpanMs + kFireDelayMinMs);
    nextMoveAt = carReadyAt + kFirstMoveMs;
    phase = ShotPhase::CarReadyWait;
    shotResolved = false;
}

void VandrelEngine::placeCar(CarWrapper& car) {
    car.SetVelocity(Vector{});
    car.SetAngularVelocity(Vector{}, false);
    car.SetLocation(carSpawnLocation);
    car.SetRotation(carSpawnRotation);
}

void VandrelEngine::clampCarToGoalArea(CarWrapper& car) {
    if (!holdCarInGoal || !car) return;
    Vector location = car.GetLocation();
    if (location.Y > kGoalAreaLimitY) {
        location.Y = kGoalAreaLimitY;
        car.SetLocation(location);
    }
}

void VandrelEngine::lockInput(std::string) {
    PlayerControllerWrapper controller = gameWrapper->GetPlayerController();
    if (controller && controlsLocked) controller.SetVehicleInput(ControllerInput{});
}
