/*
 * Runs replays on a bounded worker pool: try_replay packs a recording and its observations into a
 * task, and a pool thread replays it and calls `done` with the outcome or refusal.
 */
#include "runs/replayer.hpp"

namespace hexbuster::runs {

ReplayerSettings default_replayer_settings(std::size_t threads) {
    return {
        threads, threads * 4,
        replay::Limits{std::size_t{1} << 20, replay::two_hours_of_steps, std::chrono::seconds(20)}};
}

Replayer::Replayer(const ReplayerSettings& settings)
    : settings_(settings), pool_(settings.threads, settings.queue_capacity) {}

bool Replayer::try_replay(std::vector<std::uint8_t> recording, replay::Observations observations,
                          std::function<void(const ReplayResult&)> done) {
    // The task owns its inputs, but reads the limits through `this`, so the Replayer must outlive
    // it.
    return pool_.submit([this, recording = std::move(recording),
                         observations = std::move(observations), done = std::move(done)] {
        done(replay::replay(recording, settings_.limits, observations));
    });
}

}  // namespace hexbuster::runs
