// The run's clock: one step of the shot cycle per frame.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "clock.h"
#include "drill_math.h"
#include "engine.h"
#include "log_line.h"

namespace {

inline constexpr double kPreShotMoveMs = 200.0;
inline constexpr double kResultHoldMs = 250.0;
inline constexpr double kPauseAfterSaveMs = 500.0;

// What the ball check read, for the goal test to use.
struct BallReading {
    Vector location;
    float radius = 0.0f;
};

// A ball the cycle can work with: present, with a radius and a location that
// are numbers. A host ball that is not is treated as absent for the tick.
std::optional<BallReading> readUsableBall(BallWrapper& ball) {
    if (!ball) return std::nullopt;
    const float radius = ball.GetRadius();
    if (!std::isfinite(radius) || radius < 0.0f) return std::nullopt;
    const Vector location = ball.GetLocation();
    if (!drill::isFinite(location)) return std::nullopt;
    return BallReading{location, radius};
}

bool usableBall(BallWrapper& ball) { return readUsableBall(ball).has_value(); }

}  // namespace

void VandrelEngine::onBallHit() { ballTouched = true; }

void VandrelEngine::onTick() {
    if (!running) return;
    ServerWrapper server = gameWrapper->GetGameEventAsServer();
    if (!server) return;
    BallWrapper ball = server.GetBall();
    CarWrapper car = server.GetCars().Get(0);
    const double now = drill::nowMs();

    clampCarToGoalArea(car);

    switch (phase) {
        case ShotPhase::Pause:
            if (now > nextMoveAt) phase = ShotPhase::Reset;
            break;
        case ShotPhase::Reset:
            if (attempts >= kShotsPerRun) {
                running = false;
                phase = ShotPhase::Idle;
            } else {
                controlsLocked = true;
                holdCarInGoal = true;
                resetCar();
            }
            break;
        case ShotPhase::CarReadyWait:
            if (now > carReadyAt) finishCarReadyWait(server, car);
            break;
        case ShotPhase::Aim:
            if (!usableBall(ball) || !car) break;
            if (now >= fireAt) {
                controlsLocked = false;
                fireShot(server, ball);
                phase = ShotPhase::Flight;
            } else if (preShotMovement && now > nextMoveAt) {
                nextMoveAt = now + kPreShotMoveMs;
                stageBall(ball);
            }
            break;
        case ShotPhase::Flight: {
            const auto reading = readUsableBall(ball);
            if (!reading) break;
            holdCarInGoal = false;
            if (ballTouched) {
                phase = ShotPhase::Hold;
                resultHoldUntil = now + kResultHoldMs;
            }
            checkGoal(ball, reading->location, reading->radius);
            break;
        }
        case ShotPhase::Hold:
            if (const auto reading = readUsableBall(ball)) checkGoal(ball, reading->location, reading->radius);
            if (now > resultHoldUntil) {
                nextMoveAt = now + kPauseAfterSaveMs;
                phase = ShotPhase::Pause;
                if (!shotResolved) {
                    shotResolved = true;
                    attempts += 1;
                    saves += 1;
                    score += currentZone.savePoints();
                }
            }
            break;
        default:
            break;
    }
}

void VandrelEngine::finishCarReadyWait(ServerWrapper& server, CarWrapper& car) {
    // Without a car there is nothing to place or to measure the shot from:
    // the wait goes on until the car is back.
    if (!car) return;
    if (!disableControls) controlsLocked = false;
    server.ResetBalls();
    BallWrapper staged = server.GetBall();
    if (!usableBall(staged)) return;
    stageBall(staged);
    placeCar(car);
    planShot(server, car);
    logLine("SPEED == " + std::to_string(shotSpeed));
    phase = ShotPhase::Aim;
}

void VandrelEngine::planShot(ServerWrapper& server, CarWrapper& car) {
    BallWrapper ball = server.GetBall();
    const auto row = static_cast<std::size_t>(std::rand()) % shotZones.size();
    shotTarget = shotZones[row].pickTarget(ball);
    shotOrigin = ballStagePosition;
    currentZone = shotZones[row];
    shotSpeed = drill::shotSpeed(shotOrigin, shotTarget, car.GetLocation().Z, difficultyFactor);
}

void VandrelEngine::fireShot(ServerWrapper& server, BallWrapper& ball) {
    const Vector velocity = server.GenerateShot(ballStagePosition, shotTarget, static_cast<float>(shotSpeed));
    ball.SetVelocity(velocity);
}
