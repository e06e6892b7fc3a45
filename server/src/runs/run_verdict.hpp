#pragma once
// What a replayed score post comes to: refused (nothing recorded, the run not spent), or accepted,
// public or held for review with its reasons.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "replay/replay.hpp"
#include "runs/pacing.hpp"
#include "storage/store.hpp"

namespace hexbuster::runs {

struct AcceptedRun {
    std::int64_t game_ms = 0;
    std::vector<storage::HeldReason> held;  // empty: public
    PaceSummary pace;                       // kept with the run, as its signals are
    replay::HumanSignals signals;
};

// The refusal's reason for the player, or the run accepted.
using ScoreVerdict = std::variant<AcceptedRun, std::string>;

// What the replay is asked to observe for the run's checkpoints (in increasing length).
replay::Observations observations_of(std::span<const storage::Checkpoint> checkpoints);

// The replay's outcome of a score post of `posted` that arrived at `arrived_at_ms`, for a ticket
// issued at `issued_at`, whose replay was asked observations_of(checkpoints). Refused: another
// score, a game that does not end, a game longer than the time since its ticket, a checkpoint
// that is not a frame boundary of the recording or whose game time ran ahead of its arrival.
// Held: an unknown or slow pace (pacing.hpp), inputs beyond a person (the replay's signals).
ScoreVerdict judge_score(const replay::Outcome& outcome, std::uint32_t posted,
                         std::int64_t issued_at, std::span<const storage::Checkpoint> checkpoints,
                         std::int64_t arrived_at_ms);

}  // namespace hexbuster::runs
