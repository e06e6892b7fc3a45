#pragma once
// Real runs for the tests: a game played natively from the seed of a server's ticket by a
// scripted player and recorded as the module records it, then posted as the play page posts it.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "game_testing/recorded_game.hpp"
#include "support/http_client.hpp"
#include "support/test_database.hpp"

namespace hexbuster::testing {

struct Ticket {
    std::string run;
    std::uint64_t seed = 0;
};

// POST /users/{name}/runs with the client's session; fails the test unless it is a 201.
Ticket take_ticket(HttpClient& client, const std::string& name);

// A whole game (or its first `max_frames` frames) played from the seed by a player of `kind`:
// by default one held to a person's limits, whose runs are public.
game_testing::PlayedGame play(
    std::uint64_t seed, std::uint64_t max_frames = 2'000'000,
    game_testing::PlayerKind kind = game_testing::PlayerKind::HumanLimited);

std::string base64(const std::vector<std::uint8_t>& bytes);

// The body a run-carrying post sends: {"run", "recording"}.
std::string proof(const std::string& run, const std::vector<std::uint8_t>& recording);

// Lower-case hex SHA-256 of the recording's first `length` bytes, as the page vouches for them.
std::string prefix_sha256(const std::vector<std::uint8_t>& recording, std::size_t length);

// How a game is made to look played on the clock.
struct Pacing {
    // When the ticket was issued (Unix seconds); by default far enough before every other run of
    // the player for the whole game, so that its games never overlap.
    std::optional<std::int64_t> started_at;
    // Game time over wall time: below 1 a slowed clock, above 1 a game running ahead.
    double speed = 1;
    // How many of the game's checkpoints the page got through (all by default).
    std::optional<std::size_t> checkpoints_sent;
};

// A test cannot wait a game's length before posting it, so this makes the run look played live,
// in the database: the ticket's issuing time is moved back (see Pacing::started_at), and each of
// the game's checkpoints is posted through the real route (every answer a 204), then its arrival is
// moved back to when a page playing at `pacing.speed` would have sent it, a little after its game
// time from the start. The server's checks then see what they would see of a game played so.
void pace(HttpClient& client, const TestDatabase& database, const std::string& name,
          const Ticket& ticket, const game_testing::PlayedGame& game, const Pacing& pacing = {});

// The player's tickets count as taken `seconds` earlier: for tests that take more than the
// ticket rate allows for reasons of their own.
void age_tickets(const TestDatabase& database, const std::string& name, std::int64_t seconds);

}  // namespace hexbuster::testing
