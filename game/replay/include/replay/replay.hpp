#pragma once
// Replays a recorded game natively, headless, through the real game code, so a server can record
// only the scores and achievements that a replay of the player's inputs reaches.
//
// The recording is the byte string the game module returns from `hb_recording` (its layout is in
// replay/recording.hpp). Every function here answers with a value: none throws, aborts or runs
// past the limits it is given, whatever the input.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "replay/human_signals.hpp"
#include "replay/rules_identity.hpp"

namespace hexbuster::replay {

/// Two hours of play at the game's 60 fixed steps per second.
inline constexpr std::uint64_t two_hours_of_steps = 2ull * 60 * 60 * 60;

struct Limits {
    std::size_t max_recording_bytes;
    std::uint64_t max_steps;                 ///< fixed steps; the frame count is held to 8 per step
    std::chrono::milliseconds max_cpu_time;  ///< CPU time of the calling thread for one replay
};

struct Header {
    std::uint32_t format_version;
    std::string rules_identity;  ///< lower-case hex, as rules_identity() spells it
    std::uint64_t seed;
};

/// What a replay looks at besides the game's end.
struct Observations {
    /// Lengths of recording prefixes the page vouched for while playing (checkpoints), in
    /// increasing order: the replay tells the fixed steps run when its reader reached each.
    /// A length counts bytes from the start of the recording, header included, never the checksum
    /// (what RecordingWriter::settled_size answers).
    std::vector<std::size_t> prefix_lengths;
    /// Whether to measure HumanSignals; off where nothing judges them (an achievement post, a
    /// benchmark's baseline).
    bool human_signals = true;
};

/// What the replayed game did.
struct Outcome {
    bool ended;                     ///< the game reached its end report (updateScore + endGame)
    std::uint32_t final_score;      ///< meaningful when ended
    std::vector<int> achievements;  ///< ids posted by the game, in order (repeats included)
    std::uint64_t fixed_steps;
    /// Fixed steps run by the end of the frame that posted each of `achievements` (0 for the one
    /// posted as the game starts).
    std::vector<std::uint64_t> achievement_steps;
    /// One per prefix length asked, in the order asked: the fixed steps run once every frame
    /// encoded before that offset was played; nothing when that length is not a frame boundary of
    /// this recording (or lies past its end).
    std::vector<std::optional<std::uint64_t>> steps_at_prefixes;
    HumanSignals signals;  ///< all zero when not measured
};

/// Why a recording was not replayed: malformed, over a limit, a foreign rules identity...
struct Refusal {
    std::string reason;
};

// rules_identity() (replay/rules_identity.hpp): this build's, as the game module built from the
// same sources reports it.

/// The recording's header alone (format version, rules identity, seed), checked but not replayed.
std::variant<Header, Refusal> read_header(std::span<const std::uint8_t> recording);

/// Runs the whole recording through the game, once, measuring what `observations` asks on the
/// way. Refuses a malformed recording, one made by other rules, and one that breaks a limit; a
/// recording that stops before the game ends is an Outcome with `ended` false.
std::variant<Outcome, Refusal> replay(std::span<const std::uint8_t> recording, const Limits& limits,
                                      const Observations& observations = {});

}  // namespace hexbuster::replay
