// The run's clock: one step of the shot cycle per frame.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "drill/clock.h"
#include "drill/console_lines.h"
#include "drill/drill_math.h"
#include "drill/engine.h"
#include "drill/log_line.h"

namespace {

// In Aim the next move is set 200 ms after the tick that made the last one, so a slow frame delays
// the ball's moves and never bunches them.
inline constexpr double kPreShotMoveMs = 200.0;
// For this long after a touch the ball is still tested for a goal before the shot counts as a
// save.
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
    // The ball itself is tested first, because the reads below go through it. A radius of zero
    // passes; NaN, infinite or negative ones do not.
    if (!ball) return std::nullopt;
    const float radius = ball.GetRadius();
    if (!std::isfinite(radius) || radius < 0.0f) return std::nullopt;
    const Vector location = ball.GetLocation();
    if (!drill::isFinite(location)) return std::nullopt;
    return BallReading{location, radius};
}

bool usableBall(BallWrapper& ball) { return readUsableBall(ball).has_value(); }

}  // namespace

// The touch is only noted here. The Flight step acts on it at a later tick, so the hit callback
// never moves the cycle itself.
void VandrelEngine::onBallHit() { run_.ballTouched = true; }

// Each call runs the step of one phase. A phase set inside the switch takes effect on the next
// tick, and every deadline in the call is compared with the same reading of the clock.
void VandrelEngine::onTick() {
    if (!run_.running) return;
    ServerWrapper server = run_.gameWrapper->GetGameEventAsServer();
    if (!server) return;
    BallWrapper ball = server.GetBall();
    CarWrapper car = server.GetCars().Get(0);
    const double now = drill::nowMs();

    clampCarToGoalArea(car);

    switch (run_.phase) {
        case ShotPhase::Pause:
            if (now > run_.nextMoveAt) run_.phase = ShotPhase::Reset;
            break;
        case ShotPhase::Reset:
            // The count is tested here and not when the shot is resolved, so the pause after the
            // last shot still runs. Both fields change together because Idle must mean exactly
            // that no run is in progress.
            if (run_.attempts >= kShotsPerRun) {
                run_.running = false;
                run_.phase = ShotPhase::Idle;
            } else {
                run_.controlsLocked = true;
                run_.holdCarInGoal = true;
                resetCar();
            }
            break;
        case ShotPhase::CarReadyWait:
            if (now > run_.carReadyAt) finishCarReadyWait(server, car);
            break;
        case ShotPhase::Aim:
            // With the ball or car gone the phase stays and fireAt is left alone. If it passes
            // meanwhile, the shot is fired on the first tick that has both back.
            if (!usableBall(ball) || !car) break;
            // Firing is tested before moving, so a ball that is due is not staged once more on the
            // same tick.
            if (now >= run_.fireAt) {
                run_.controlsLocked = false;
                fireShot(server, ball);
                run_.phase = ShotPhase::Flight;
            } else if (run_.preShotMovement && now > run_.nextMoveAt) {
                run_.nextMoveAt = now + kPreShotMoveMs;
                stageBall(ball);
            }
            break;
        case ShotPhase::Flight: {
            const auto reading = readUsableBall(ball);
            if (!reading) break;
            // The car is let go on the first Flight tick with a usable ball, which is at the
            // earliest the tick after the shot was fired.
            run_.holdCarInGoal = false;
            // The goal test below still runs on the tick that sees the touch, so a ball already
            // over the line is not left to the next frame.
            if (run_.ballTouched) {
                run_.phase = ShotPhase::Hold;
                run_.resultHoldUntil = now + kResultHoldMs;
            }
            checkGoal(ball, reading->location, reading->radius);
            break;
        }
        case ShotPhase::Hold:
            if (const auto reading = readUsableBall(ball)) checkGoal(ball, reading->location, reading->radius);
            // The deadline does not depend on the ball: if it has vanished, the hold still ends
            // and the cycle goes on.
            if (now > run_.resultHoldUntil) {
                run_.nextMoveAt = now + kPauseAfterSaveMs;
                run_.phase = ShotPhase::Pause;
                // A shot already resolved must not be counted again. Otherwise attempts and saves
                // rise together, which keeps attempts equal to saves plus goals; a zone of weight
                // 0.25 adds 40 points.
                if (!run_.shotResolved) {
                    run_.shotResolved = true;
                    run_.attempts += 1;
                    run_.saves += 1;
                    run_.score += run_.currentZone.savePoints();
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
    if (!run_.disableControls) run_.controlsLocked = false;
    server.ResetBalls();
    // The ball is fetched again because the reset may have replaced the one read earlier in the
    // tick. If it is not usable, the phase stays and the next tick resets the balls again.
    BallWrapper staged = server.GetBall();
    if (!usableBall(staged)) return;
    stageBall(staged);
    placeCar(car);
    // Planning comes after both placements: it takes the staged ball's position as the origin and
    // the car's height for the speed.
    planShot(server, car);
    logLine(drill::kSpeedLinePrefix + std::to_string(run_.shotSpeed));
    run_.phase = ShotPhase::Aim;
}

void VandrelEngine::planShot(ServerWrapper& server, CarWrapper& car) {
    BallWrapper ball = server.GetBall();
    // The remainder gives a row from 0 to 5 of the six zones.
    const auto row = static_cast<std::size_t>(std::rand()) % shotZones.size();
    run_.shotTarget = shotZones[row].pickTarget(ball);
    run_.shotOrigin = run_.ballStagePosition;
    run_.currentZone = shotZones[row];
    run_.shotSpeed = drill::shotSpeed(run_.shotOrigin, run_.shotTarget, car.GetLocation().Z, run_.difficultyFactor);
}

void VandrelEngine::fireShot(ServerWrapper& server, BallWrapper& ball) {
    // The start is the ball's present stage position, which pre-shot moves can have changed since
    // planning. Target and speed remain those planned.
    const Vector velocity =
        server.GenerateShot(run_.ballStagePosition, run_.shotTarget, static_cast<float>(run_.shotSpeed));
    ball.SetVelocity(velocity);
}
