#pragma once
// A player's game played live and scored, as the play page posts it: achievement 1 earned with
// the ticket, and the verified best on the board.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/http_client.hpp"
#include "support/played_run.hpp"
#include "support/test_database.hpp"

namespace hexbuster::testing {

struct VerifiedGame {
    Ticket ticket;
    game_testing::PlayedGame game;
};

inline VerifiedGame play_a_verified_game(HttpClient& client, const TestDatabase& database,
                                         const std::string& name) {
    VerifiedGame played{take_ticket(client, name), {}};
    EXPECT_EQ(client
                  .send("POST", "/users/" + name + "/achievements/1",
                        nlohmann::json{{"run", played.ticket.run}}.dump())
                  .status,
              201);
    played.game = play(played.ticket.seed);
    pace(client, database, name, played.ticket, played.game);
    EXPECT_EQ(client
                  .send("POST", "/users/" + name + "/score/" + std::to_string(played.game.score),
                        proof(played.ticket.run, played.game.recording))
                  .status,
              200);
    return played;
}

}  // namespace hexbuster::testing
