// Planning one shot: the zone's aim point and the speed formula.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "drill/drill_math.h"
#include "drill/shot_zone.h"
#include "host/host.h"

namespace {

void planShot(benchmark::State& state) {
    host::Host host;
    BallWrapper ball(host::addressOf(&host.world().ball));
    const Vector origin{-1200.0f, -1900.0f, 93.15f};
    // A fixed seed, set outside the timed loop, starts each run on the same rand() sequence.
    std::srand(1);
    for (auto _ : state) {
        // rand() is never negative, so the remainder is a valid row as long as shotZones isn't
        // empty.
        const auto row = static_cast<std::size_t>(std::rand()) % shotZones.size();
        const Vector target = shotZones[row].pickTarget(ball);
        // Nothing else reads the speed; without this the compiler could drop its calculation.
        benchmark::DoNotOptimize(drill::shotSpeed(origin, target, 17.0f, 0.6f));
    }
}

BENCHMARK(planShot)->Name("plan/shot");

}  // namespace
