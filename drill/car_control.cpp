// Putting the car back before each shot and holding it while the shot is set.
#include <cstdlib>

#include "drill/clock.h"
#include "drill/engine.h"
#include "drill/spawn_point.h"

namespace {
// Opens each shot by clearing the balls, choosing a spawn and setting the deadlines that the
// CarReadyWait phase starts from. The spawn is stored in the run before placeCar reads it.
// Separately, the clamp and the input lock act on the car or its controller only while their flags
// in the run are set.
inline constexpr double kCarReadyMs = 750.0;
inline constexpr double kFirstMoveMs = 200.0;
inline constexpr int kFireDelayMinMs = 500;
inline constexpr int kFireDelaySpanMs = 1501;  // 500..2000 inclusive
inline constexpr float kGoalAreaLimitY = -4500.0f;
}  // namespace

void VandrelEngine::resetCar() {
    ServerWrapper server = run_.gameWrapper->GetGameEventAsServer();
    server.SetTotalGameBalls(1);
    server.DestroyBalls();
    run_.ballTouched = false;
    CarWrapper car = server.GetCars().Get(0);

    std::size_t row = 0;
    // The spawn draw is made only with random spawns on, so the switch also shifts which rand()
    // value the fire delay gets. Off means row 0.
    if (run_.randomSpawns) row = static_cast<std::size_t>(std::rand()) % spawnPoints.size();
    run_.carSpawnLocation = spawnPoints[row].location;
    run_.carSpawnRotation = spawnPoints[row].rotation;
    if (car) placeCar(car);

    run_.carReadyAt = drill::nowMs() + kCarReadyMs;
    // Both later deadlines count from carReadyAt: at now = 10000 the car is ready at 10750, the
    // first move is due at 10950 and the shot between 11250 and 12750.
    run_.fireAt = run_.carReadyAt + static_cast<double>(std::rand() % kFireDelaySpanMs + kFireDelayMinMs);
    run_.nextMoveAt = run_.carReadyAt + kFirstMoveMs;
    run_.phase = ShotPhase::CarReadyWait;
    run_.shotResolved = false;
}

void VandrelEngine::placeCar(CarWrapper& car) {
    car.SetVelocity(Vector{});
    car.SetAngularVelocity(Vector{}, false);
    car.SetLocation(run_.carSpawnLocation);
    car.SetRotation(run_.carSpawnRotation);
}

void VandrelEngine::clampCarToGoalArea(CarWrapper& car) {
    if (!run_.holdCarInGoal || !car) return;
    Vector location = car.GetLocation();
    // Upfield is toward positive Y, so a car at -4000 is put back to -4500 while one at -5000 is
    // left alone; its X, Z and velocity are not touched.
    if (location.Y > kGoalAreaLimitY) {
        location.Y = kGoalAreaLimitY;
        car.SetLocation(location);
    }
}

void VandrelEngine::lockInput(std::string) {
    PlayerControllerWrapper controller = run_.gameWrapper->GetPlayerController();
    if (controller && run_.controlsLocked) controller.SetVehicleInput(ControllerInput{});
}
