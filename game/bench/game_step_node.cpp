// The game-step figures where Google Benchmark is not at hand (the WebAssembly build under Node):
// the same crowds as game_step_bench, each step timed alone in CPU time (as the native figures
// are, so that a busy machine does not skew the comparison), the crowd restored between steps.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "crowd.hpp"

namespace {

using bench::Crowd;

/// The Node process's CPU time so far, in microseconds.
double cpu_micros() {
    return EM_ASM_DOUBLE({
        const usage = process.cpuUsage();
        return usage.user + usage.system;
    });
}

double microseconds_per_step(std::size_t enemies, void (Crowd::*step)(), int steps) {
    Crowd crowd(enemies);
    // Warm up for half a second of CPU: V8 first runs the module in its baseline tier and compiles
    // the optimised code in the background (on the process's CPU time); thirty steps left part of
    // the first crowd's figure to the baseline tier (wasm/native at 2,000 ranged 2.1 to 3.6).
    const double warm_until = cpu_micros() + 500'000;
    for (int i = 0; i < 30 || cpu_micros() < warm_until; ++i) {
        (crowd.*step)();
        crowd.top_up();
    }
    double spent = 0;
    for (int i = 0; i < steps; ++i) {
        const double start = cpu_micros();
        (crowd.*step)();
        spent += cpu_micros() - start;
        crowd.top_up();
    }
    return spent / steps;
}

}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::atoi(argv[1]) : 300;
    if (steps <= 0) {
        std::fprintf(stderr, "usage: game_step_node [steps > 0]\n");
        return 2;
    }
    const struct {
        const char* name;
        void (Crowd::*step)();
    } kinds[] = {{"fixed_stage", &Crowd::fixed_stage}, {"frame", &Crowd::frame}};
    for (const auto& kind : kinds) {
        const double t2000 = microseconds_per_step(2000, kind.step, steps);
        const double t4000 = microseconds_per_step(4000, kind.step, steps);
        std::printf(
            "game_step/%s/enemies/2000 %.1f us\ngame_step/%s/enemies/4000 %.1f us\n"
            "game_step/%s t(4000)/t(2000) %.2f\n",
            kind.name, t2000, kind.name, t4000, kind.name, t4000 / t2000);
    }
    return 0;
}
