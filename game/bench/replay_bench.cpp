// Replays of recorded games: how many times faster than real time a replay runs on one core
// (counter x_real_time), and how many bytes a minute of play takes in a recording
// (bytes_per_minute). Typical games are whole games of a scripted good player on screens of
// several rates, each replayed twice: as the server replays a posted run (human signals measured,
// the page's checkpoints asked: "signals") and with the score alone ("score_only", the replay as
// it was before it measured signals). The marathon is that player's hour with its health topped up
// before every frame, as the marathon test plays it: a replay cannot top up health, so its hour is
// timed by playing the decoded frames into the game on the headless platform with the same top-up
// (which also keeps draw lists and logs: a lower bound of the replay's speed). With
// HEXBUSTER_RECORDINGS_OUT set, each recording is also written there as <name>.<seconds of
// play>.hbr, for the bench script to compress.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/headless.hpp"
#include "game_testing/recorded_game.hpp"
#include "player_plugin.hpp"
#include "replay/recorder.hpp"
#include "replay/recording.hpp"
#include "replay/replay.hpp"

namespace {

constexpr std::uint64_t minute_of_frames_at_60hz = 60 * 60;
constexpr double steady_60hz[] = {1000.0 / 60};
constexpr double jittery_60hz[] = {16.7, 16.6, 16.7};  // timestamps rounded to 0.1 ms
constexpr double steady_144hz[] = {1000.0 / 144};

void write_out(const std::string& name, const game_testing::PlayedGame& game) {
    const char* folder = std::getenv("HEXBUSTER_RECORDINGS_OUT");
    if (!folder) return;
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '_');
    std::ofstream(std::string(folder) + "/" + file + "." +
                      std::to_string(static_cast<long>(game.seconds)) + ".hbr",
                  std::ios::binary)
        .write(reinterpret_cast<const char*>(game.recording.data()),
               static_cast<std::streamsize>(game.recording.size()));
}

/// Seconds played per second of CPU, minutes played, recording bytes per minute, and whether
/// the game reached its end.
void report(benchmark::State& state, const game_testing::PlayedGame& game) {
    state.counters["x_real_time"] =
        benchmark::Counter(game.seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["minutes_played"] = game.seconds / 60;
    state.counters["bytes_per_minute"] =
        static_cast<double>(game.recording.size()) / (game.seconds / 60);
    state.counters["ended"] = game.ended ? 1 : 0;
}

void replay_game(benchmark::State& state, const game_testing::PlayedGame& game, bool signals) {
    const hexbuster::replay::Limits limits{
        std::size_t{64} << 20, hexbuster::replay::two_hours_of_steps, std::chrono::minutes(10)};
    hexbuster::replay::Observations observations;
    observations.human_signals = signals;
    if (signals)
        for (const auto& checkpoint : game.checkpoints)
            observations.prefix_lengths.push_back(checkpoint.length);
    for (auto _ : state) {
        auto outcome = hexbuster::replay::replay(game.recording, limits, observations);
        if (!std::holds_alternative<hexbuster::replay::Outcome>(outcome)) {
            state.SkipWithError(std::get<hexbuster::replay::Refusal>(outcome).reason.c_str());
            break;
        }
        benchmark::DoNotOptimize(outcome);
    }
    report(state, game);
}

void top_up_health(engine::World& world) {
    auto [entity, health, text] = *world.view<HealthCount, engine::Text>().single();
    if (health.value >= 100) return;
    health.value = 100;
    text.sections.at(0).value = "100";
}

void marathon(benchmark::State& state) {
    const auto game =
        game_testing::play(2026, 60 * minute_of_frames_at_60hz, steady_60hz, top_up_health);
    write_out("marathon", game);
    for (auto _ : state) {
        engine::App app(std::make_unique<engine::HeadlessPlatform>(), 2026);
        build_game(app);
        app.startup();
        auto reader = std::get<hexbuster::replay::RecordingReader>(
            hexbuster::replay::RecordingReader::open(game.recording));
        hexbuster::replay::Frame frame;
        while (reader.next(frame) == hexbuster::replay::RecordingReader::Next::Frame) {
            top_up_health(app.world());
            hexbuster::replay::play_frame(app, frame);
        }
        if (app.fixed_steps_run() != game.steps) state.SkipWithError("the hour played differently");
    }
    report(state, game);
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
        {"typical/uneven", 4, 30, game_testing::uneven_frames},
        {"typical/60hz_jitter_b", 5, 30, jittery_60hz},
        {"typical/60hz_jitter_c", 6, 30, jittery_60hz},
    };
    for (const Case& c : cases) {
        // Frames at the case's rate for its minutes.
        const double frame_ms = c.frames[0];
        const auto max_frames = static_cast<std::uint64_t>(
            static_cast<double>(c.minutes * minute_of_frames_at_60hz) * (1000.0 / 60) / frame_ms);
        auto game = std::make_shared<const game_testing::PlayedGame>(
            game_testing::play(c.seed, max_frames, c.frames));
        write_out(c.name, *game);
        for (const bool signals : {false, true})
            benchmark::RegisterBenchmark(
                ("replay/" + std::string(c.name) + (signals ? "/signals" : "/score_only")).c_str(),
                [game, signals](benchmark::State& state) { replay_game(state, *game, signals); })
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->Iterations(5);
    }
    benchmark::RegisterBenchmark("replay/marathon/60hz_1h", marathon)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
