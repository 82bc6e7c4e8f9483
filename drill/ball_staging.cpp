// Putting the ball up the field before a shot, and finding it in the goal.
#include "drill/drill_math.h"
#include "drill/engine.h"
#include "drill/goal_geometry.h"

namespace {
// Puts the ball at rest at a random point on the line of approach Y = -1900, and later tests
// whether it has gone in. The staged point is also kept in the run. A goal moves the run to Pause
// and, through shotResolved, enters the counts at most once per shot.
inline constexpr std::int32_t kStageHalfWidth = 892;
inline constexpr float kStageY = -1900.0f;
inline constexpr float kStageHeightSpan = 321.0f;
}  // namespace

void VandrelEngine::stageBall(BallWrapper ball) {
    const std::int32_t x = drill::randomInt(-kStageHalfWidth, kStageHalfWidth);
    const float r = ball.GetRadius();
    // Both ends are truncated first: a radius of 91.25 gives whole heights from 91 to 412.
    const std::int32_t z = drill::randomInt(drill::truncToInt(r), drill::truncToInt(r + kStageHeightSpan));
    run_.ballStagePosition = {static_cast<float>(x), kStageY, static_cast<float>(z)};
    ball.SetLocation(run_.ballStagePosition);
    ball.SetVelocity(Vector{});
    ball.SetAngularVelocity(Vector{}, false);
    ball.Stop();
}

void VandrelEngine::checkGoal(BallWrapper ball) {
    const Vector location = ball.GetLocation();
    checkGoal(ball, location, ball.GetRadius());
}

void VandrelEngine::checkGoal(BallWrapper& ball, const Vector& location, float r) {
    // The goal lies toward negative Y, so Y + r is the ball's last edge to cross: with r = 91.25
    // the centre must be below -5211.25.
    if (location.Y + r < drill::kGoalLineY) {
        ball.DoExplode();
        run_.phase = ShotPhase::Pause;
        // resetCar clears this flag; a shot already counted still explodes the ball and pauses,
        // but adds nothing.
        if (!run_.shotResolved) {
            run_.shotResolved = true;
            run_.attempts += 1;
            run_.goalsConceded += 1;
        }
    }
}
