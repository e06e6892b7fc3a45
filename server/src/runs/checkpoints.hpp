#pragma once
// Checkpoints: while a ranked game goes on, the page vouches now and then for the prefix of its
// recording that later frames no longer change, by its length and SHA-256. The score post's
// recording must hold every one of them, and the replay tells the game time at each: so the
// server sees when each stretch of the game was played, and a game played offline or in slow
// motion cannot pass for one played live.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "storage/store.hpp"

namespace hexbuster::runs {

// The page sends one about every 10 s of game time. At most one every 2 s per run keeps a page
// that misbehaves from filling the table; 1,024 cover a game of the longest replayed length (two
// hours) at the page's pace with room to spare.
inline constexpr storage::CheckpointBounds checkpoint_bounds{2000, 1024};

// {"length": n, "sha256": "<64 hex>"} and a little room.
inline constexpr std::uint64_t checkpoint_body_limit = 256;

// Why a post is refused whose recording does not hold its checkpoints.
inline constexpr const char* unmatched_checkpoint_reason =
    "the recording differs from what the game reported while it was played";

// The index of the first checkpoint (in increasing length) that the recording does not hold: its
// length reaches into the checksum or beyond, or the SHA-256 of that prefix differs. Nothing when
// the recording holds them all. One pass over the recording, however many checkpoints.
std::optional<std::size_t> first_unmatched_checkpoint(
    std::span<const std::uint8_t> recording, std::span<const storage::Checkpoint> checkpoints);

}  // namespace hexbuster::runs
