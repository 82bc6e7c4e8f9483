// The keeper bot's plan for a shot in flight, which it makes again on every
// frame of a chase: with the car waiting where it means to meet the ball
// (most of a chase, where weighing the latest points first stops soonest),
// and with the car still setting off (where more points must be weighed).
// And one whole high shot at 1000 frames a second, bot and physics, no plugin.
#include <benchmark/benchmark.h>

#include "host/world.h"
#include "sim/ballistic_shot.h"
#include "sim/keeper_bot.h"
#include "sim/keeper_plan.h"
#include "sim/physics.h"

namespace {

constexpr Vector kStart{-600, -1900, 300};
constexpr Vector kHighTarget{400, -5120, 480};
constexpr float kSpeed = 1600.0f;
const sim::KeeperReach kReach{1500.0, 1600.0, 40.0, -25.0};  // a skill of 0.5

// The ball 0.4 s into a high shot at the top of the goal.
sim::BotView midFlight() {
    const Vector v = sim::ballisticShot(kStart, kHighTarget, kSpeed);
    constexpr double t = 0.4;
    sim::BotView view;
    view.seconds = t;
    view.ballPresent = true;
    view.ballRadius = 91.25f;
    view.ballLocation = {static_cast<float>(kStart.X + v.X * t), static_cast<float>(kStart.Y + v.Y * t),
                         static_cast<float>(kStart.Z + v.Z * t + 0.5 * sim::kGravity * t * t)};
    view.ballVelocity = {v.X, v.Y, static_cast<float>(v.Z + sim::kGravity * t)};
    view.carRotation = {0, 16384, 0};
    return view;
}

void planWaiting(benchmark::State& state) {
    sim::BotView view = midFlight();
    // Where the plan from the goal line sends the car.
    view.carLocation = {0, -5560, 0};
    const sim::MeetingPlan meeting = sim::planMeeting(view, kReach);
    view.carLocation = {static_cast<float>(meeting.groundX), static_cast<float>(meeting.groundY), 0};
    for (auto _ : state) benchmark::DoNotOptimize(sim::planMeeting(view, kReach));
}

void planSettingOff(benchmark::State& state) {
    sim::BotView view = midFlight();
    view.carLocation = {-1500, -5560, 0};
    for (auto _ : state) benchmark::DoNotOptimize(sim::planMeeting(view, kReach));
}

void highShotAt1000Hz(benchmark::State& state) {
    for (auto _ : state) {
        host::World world;
        world.playerCar().location = {0, -5560, 0};
        world.playerCar().rotation = {0, 16384, 0};
        world.ball.location = kStart;
        world.ball.velocity = sim::ballisticShot(kStart, kHighTarget, kSpeed);
        sim::Physics physics(1.0 / 1000.0);
        sim::KeeperBot keeper(0.5, 1);
        for (int frame = 0; frame < 2500; ++frame) {
            world.vehicleInput = keeper.decide(sim::botView(world, physics, frame / 1000.0));
            physics.step(world);
        }
        benchmark::DoNotOptimize(world.ball.location);
    }
}

BENCHMARK(planWaiting)->Name("keeper/plan/waiting");
BENCHMARK(planSettingOff)->Name("keeper/plan/setting_off");
BENCHMARK(highShotAt1000Hz)->Name("keeper/shot_1000hz")->Unit(benchmark::kMillisecond);

}  // namespace
