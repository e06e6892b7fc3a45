#pragma once
// Replays on a pool of their own, bounded: a replay is CPU work of up to a few seconds, so it
// never runs on a network or database thread, and when every thread is busy and the queue is
// full the post is answered 503 instead of waiting without bound.

#include <chrono>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "concurrency/worker_pool.hpp"
#include "replay/replay.hpp"

namespace hexbuster::runs {

using ReplayResult = std::variant<replay::Outcome, replay::Refusal>;

struct ReplayerSettings {
    std::size_t threads;
    std::size_t queue_capacity;  // replays waiting for a thread
    replay::Limits limits;
};

// 1 MiB holds far more than two hours of the busiest play; 2 hours of fixed steps; the CPU time
// allows a two-hour game many times over at the measured replay speed.
ReplayerSettings default_replayer_settings(std::size_t threads);

class Replayer {
  public:
    explicit Replayer(const ReplayerSettings& settings);

    const replay::Limits& limits() const { return settings_.limits; }

    // Replays on the pool, observing `observations`, and hands the result to `done` there; false
    // (and nothing run) when the pool is full.
    bool try_replay(std::vector<std::uint8_t> recording, replay::Observations observations,
                    std::function<void(const ReplayResult&)> done);

  private:
    ReplayerSettings settings_;
    concurrency::WorkerPool pool_;
};

}  // namespace hexbuster::runs
