// Replays of recorded games: how many times faster than real time a replay runs on one core
// (counter x_real_time), and how many bytes a minute of play takes in a recording
// (bytes_per_minute). Typical games are whole games of a scripted good player on screens of
// several rates; the marathon is the longest of its games here, up to an hour.
// With HEXBUSTER_RECORDINGS_OUT set, each recording is also written there as
// <name>.<seconds of play>.hbr, for the bench script to compress.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/recorded_game.hpp"
#include "replay/replay.hpp"

namespace {

constexpr std::uint64_t minute_of_frames_at_60hz = 60 * 60;
constexpr double steady_60hz[] = {1000.0 / 60};
constexpr double jittery_60hz[] = {16.7, 16.6, 16.7};  // timestamps rounded to 0.1 ms
constexpr double steady_144hz[] = {1000.0 / 144};

void write_out(const std::string& name, const recorded_game::PlayedGame& game) {
    const char* folder = std::getenv("HEXBUSTER_RECORDINGS_OUT");
    if (!folder) return;
    std::ofstream(std::string(folder) + "/" + name + "." +
                      std::to_string(static_cast<long>(game.seconds)) + ".hbr",
                  std::ios::binary)
        .write(reinterpret_cast<const char*>(game.recording.data()),
               static_cast<std::streamsize>(game.recording.size()));
}

void replay_game(benchmark::State& state, const std::string& name, std::uint64_t seed,
                 std::uint64_t max_frames, std::span<const double> frames) {
    const auto game = recorded_game::play(seed, max_frames, frames);
    write_out(name, game);
    const hexbuster::replay::Limits limits{
        std::size_t{64} << 20, hexbuster::replay::two_hours_of_steps, std::chrono::minutes(10)};
    for (auto _ : state) {
        auto outcome = hexbuster::replay::replay(game.recording, limits);
        if (!std::holds_alternative<hexbuster::replay::Outcome>(outcome)) {
            state.SkipWithError(std::get<hexbuster::replay::Refusal>(outcome).reason.c_str());
            break;
        }
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["x_real_time"] =
        benchmark::Counter(game.seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["minutes_played"] = game.seconds / 60;
    state.counters["bytes_per_minute"] =
        static_cast<double>(game.recording.size()) / (game.seconds / 60);
    state.counters["ended"] = game.ended ? 1 : 0;
}

void register_all() {
    struct Case {
        const char* name;
        std::uint64_t seed;
        std::uint64_t minutes;
        std::span<const double> frames;
    };
    const Case cases[] = {
        {"typical/60hz", 1, 30, steady_60hz},
        {"typical/60hz_jitter", 2, 30, jittery_60hz},
        {"typical/144hz", 3, 30, steady_144hz},
        {"typical/uneven", 4, 30, recorded_game::uneven_frames},
        {"marathon/60hz", 2026, 60, steady_60hz},
    };
    for (const Case& c : cases) {
        // Frames at the case's rate for its minutes.
        const double frame_ms = c.frames[0];
        const auto max_frames = static_cast<std::uint64_t>(
            static_cast<double>(c.minutes * minute_of_frames_at_60hz) * (1000.0 / 60) / frame_ms);
        benchmark::RegisterBenchmark(("replay/" + std::string(c.name)).c_str(),
                                     [c, max_frames](benchmark::State& state) {
                                         replay_game(state, c.name, c.seed, max_frames, c.frames);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->Iterations(3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
