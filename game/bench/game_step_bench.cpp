// One fixed step of the whole game with a crowd of live enemies and 200 live bullets: the fixed
// stage alone (every gameplay system and its deferred changes), and a whole frame of one step
// (also the frame stage, sound bookkeeping and the draw list).
#include <benchmark/benchmark.h>

#include "crowd.hpp"

namespace {

using bench::Crowd;

template <void (Crowd::*step)()>
void game_step(benchmark::State& state) {
    Crowd crowd(static_cast<std::size_t>(state.range(0)));
    double replaced = 0;
    for (auto _ : state) {
        (crowd.*step)();
        state.PauseTiming();
        replaced += static_cast<double>(crowd.top_up());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["enemies"] = static_cast<double>(state.range(0));
    state.counters["bullets"] = static_cast<double>(bench::live_bullets);
    // Enemies and bullets used up per step (hits, kills, arrivals, bullets leaving the canvas).
    state.counters["replaced_per_step"] =
        benchmark::Counter(replaced, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(game_step<&Crowd::fixed_stage>)
    ->Name("game_step/fixed_stage/enemies")
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(game_step<&Crowd::frame>)
    ->Name("game_step/frame/enemies")
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond);
