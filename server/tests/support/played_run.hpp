#pragma once
// Real runs for the tests: a game played natively from the seed of a server's ticket by a
// scripted player and recorded as the module records it, then posted as the play page posts it.

#include <cstdint>
#include <string>
#include <vector>

#include "game_testing/recorded_game.hpp"
#include "support/http_client.hpp"

namespace hexbuster::testing {

struct Ticket {
    std::string run;
    std::uint64_t seed = 0;
};

// POST /users/{name}/runs with the client's session; fails the test unless it is a 201.
Ticket take_ticket(HttpClient& client, const std::string& name);

// A whole game (or its first `max_frames` frames) played from the seed by a good player.
game_testing::PlayedGame play(std::uint64_t seed, std::uint64_t max_frames = 2'000'000);

std::string base64(const std::vector<std::uint8_t>& bytes);

// The body a run-carrying post sends: {"run", "recording"}.
std::string proof(const std::string& run, const std::vector<std::uint8_t>& recording);

}  // namespace hexbuster::testing
