// The stand-in host's own frame with no plugin loaded: the baseline the
// plugin's figures are compared with.
#include <benchmark/benchmark.h>

#include "host/host.h"

namespace {

void hostFrame(benchmark::State& state) {
    host::Host host;
    for (auto _ : state) host.frame();
}

BENCHMARK(hostFrame)->Name("host/frame");

}  // namespace
