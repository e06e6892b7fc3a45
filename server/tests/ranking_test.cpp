// Where a player stands, against a real server on each database: rank and neighbours as the board
// orders them, the share of players per achievement, and the profile.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/account_bodies.hpp"
#include "support/http_client.hpp"
#include "support/played_run.hpp"
#include "support/running_server.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

// Checks what the server answers about a player's standing: rank and neighbours, profile, and the
// share of players holding each achievement. board() writes users straight into the database and
// ends with a restart, so a test calls it first and makes its clients afterwards. The rank test
// takes the server's own board as the reference for the neighbour rows, while two other tests sign
// players up and go through tickets and posts.
class Ranking : public RunningServer {
  protected:
    // Players with verified best scores written straight into the database (as if each had
    // played), then a restart so the server loads them.
    void board(const std::vector<std::pair<std::string, int>>& players,
               const std::vector<std::string>& unranked = {}) {
        // The score arrives as SQL text rather than as a number, so one helper can write both 920
        // and NULL. A NULL verified_score is what makes a user unranked.
        std::string sql;
        const auto insert = [&](const std::string& name, const std::string& score) {
            sql +=
                "INSERT INTO users (username, email, password_hash, created_at, "
                "verified_score) VALUES ('" +
                name + "', 'e', 'x', '2026-01-01T00:00:00Z', " + score + ");";
        };
        // p19 goes in first and p00 last, and within the tie p09 goes in before p07. A server that
        // broke ties by age of the row would put p09 at rank 8, where the cases expect p07.
        const std::vector<std::pair<std::string, int>> last_first(players.rbegin(), players.rend());
        for (const auto& [name, score] : last_first) insert(name, std::to_string(score));
        for (const auto& name : unranked) insert(name, "NULL");
        database_->execute(sql);
        restart();
    }
};

// Scores of p00..p19: p00 best, p19 last; p07, p08 and p09 tie (ranked by name, as the board).
// Written in reverse, so that an order by insertion would show.
const std::vector<std::pair<std::string, int>> twenty = [] {
    std::vector<std::pair<std::string, int>> players;
    for (int i = 0; i < 20; ++i) {
        // Scores fall by 10 a place, from 1000 for p00 to 810 for p19. The formula already gives
        // p08 its 920; p07 comes down from 930 and p09 up from 910, still between p06 at 940 and
        // p10 at 900.
        const int score = i >= 7 && i <= 9 ? 920 : 1000 - i * 10;
        players.emplace_back((i < 10 ? "p0" : "p") + std::to_string(i), score);
    }
    return players;
}();

TEST_P(Ranking, RankAndNeighboursFollowTheBoard) {
    board(twenty, {"nobody-played"});
    HttpClient client(port());
    const auto board_order = Json::parse(client.send("GET", "/users").body);
    // Twenty, not twenty-one: the user with a NULL score is in the database but has no place on
    // the board.
    ASSERT_EQ(board_order.size(), 20U);

    // first and count cut the expected slice out of the board: up to five rows above the player,
    // the player, and up to five below. p10 sits at position 10, so its slice is 5 to 15, 11 rows;
    // p19 sits at 19 and gets 14 to 19, 6 rows. For a 404 the status alone is compared.
    struct Case {
        const char* what;
        std::string name;
        int status;
        Json rank;
        std::size_t first;  // board position of the first neighbour shown (0-based)
        std::size_t count;  // rows in "around"
    };
    const std::vector<Case> cases{
        {"the top player: nobody above", "p00", 200, 1, 0, 6},
        {"the second: one above", "p01", 200, 2, 0, 7},
        {"the middle: five on each side", "p10", 200, 11, 5, 11},
        {"a tie ranked by name, first of three", "p07", 200, 8, 2, 11},
        {"a tie ranked by name, last of three", "p09", 200, 10, 4, 11},
        {"the last: nobody below", "p19", 200, 20, 14, 6},
        {"a user without a verified score", "nobody-played", 200, nullptr, 0, 0},
        {"an unknown user", "ghost", 404, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        const auto reply = client.send("GET", "/users/" + c.name + "/rank");
        ASSERT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        if (c.status != 200) continue;
        const auto answer = Json::parse(reply.body);
        EXPECT_EQ(answer["rank"], c.rank) << c.what;
        // The size is asserted, not just expected, because the loop below indexes a const array,
        // where nlohmann's operator[] past the end is undefined.
        ASSERT_EQ(answer["around"].size(), c.count) << c.what << ": " << reply.body;
        // An unranked user must stop here: a null rank cannot be turned into a position, and get()
        // would throw.
        if (c.rank.is_null()) {
            EXPECT_TRUE(answer["topScore"].is_null()) << c.what;
            continue;
        }
        // Ranks count from 1 and board positions from 0. For p10, rank 11 is position 10, and its
        // first neighbour row, at position 5, must show rank 6.
        const auto position = c.rank.get<std::size_t>() - 1;
        EXPECT_EQ(answer["topScore"], board_order[position]["topScore"]) << c.what;
        for (std::size_t i = 0; i < c.count; ++i) {
            const auto& row = answer["around"][i];
            EXPECT_EQ(row["rank"], c.first + i + 1) << c.what;
            EXPECT_EQ(row["username"], board_order[c.first + i]["username"]) << c.what;
            EXPECT_EQ(row["topScore"], board_order[c.first + i]["topScore"]) << c.what;
        }
    }
}

// Follows one player from no rank to rank 1 without a restart after the post, so the server has to
// update the standing it serves while running.
TEST_P(Ranking, AVerifiedGameMovesThePlayerAtOnce) {
    board({{"rival", 1}});
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    EXPECT_TRUE(Json::parse(alice.send("GET", "/users/alice/rank").body)["rank"].is_null());
    const auto ticket = take_ticket(alice, "alice");
    const auto game = play(ticket.seed);
    // Rank 1 below depends on beating the rival's score of 1.
    ASSERT_GT(game.score, 1U);
    pace(alice, *database_, "alice", ticket, game);
    ASSERT_EQ(alice
                  .send("POST", "/users/alice/score/" + std::to_string(game.score),
                        proof(ticket.run, game.recording))
                  .status,
              200);
    const auto answer = Json::parse(alice.send("GET", "/users/alice/rank").body);
    EXPECT_EQ(answer["rank"], 1);
    EXPECT_EQ(answer["topScore"], game.score);
    EXPECT_EQ(answer["around"][1]["username"], "rival");

    const auto profile = Json::parse(alice.send("GET", "/users/alice/profile").body);
    EXPECT_EQ(profile["username"], "alice");
    EXPECT_EQ(profile["gamesPlayed"], 1);
    EXPECT_EQ(profile["verifiedBest"]["score"], game.score);
    // The date is set on the server's side and cannot be known here, so the two endpoints are
    // checked against each other.
    EXPECT_EQ(profile["verifiedBest"]["date"],
              Json::parse(alice.send("GET", "/users/alice/runs/best").body)["date"]);
    EXPECT_EQ(profile["rank"], 1);
}

TEST_P(Ranking, AProfileWithoutAVerifiedGame) {
    board({}, {"newcomer"});
    HttpClient client(port());
    const auto profile = Json::parse(client.send("GET", "/users/newcomer/profile").body);
    EXPECT_EQ(profile["gamesPlayed"], 0);
    EXPECT_TRUE(profile["verifiedBest"].is_null());
    EXPECT_TRUE(profile["rank"].is_null());
    EXPECT_EQ(profile["createdAt"], "2026-01-01T00:00:00Z");
    EXPECT_EQ(client.send("GET", "/users/ghost/profile").status, 404);
}

TEST_P(Ranking, AchievementSharesCountEveryPlayer) {
    std::vector<HttpClient> players;
    for (const auto* name : {"ann", "ben", "cat", "dan"}) {
        players.emplace_back(port());
        ASSERT_EQ(players.back().send("POST", "/user/signin", sign_up_body(name)).status, 201);
    }
    // Three of four start a game (achievement 1), one of them twice.
    const std::vector<std::string> names{"ann", "ben", "cat"};
    // names repeats the first three sign-ups in the same order, so players[i] is the client signed
    // in as names[i]; dan takes no ticket and counts as a player only.
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (int game = 0; game < (i == 0 ? 2 : 1); ++game) {
            // ann's second game posts achievement 1 from a fresh ticket. The reply is not checked,
            // as a repeat may be refused; what matters is that she still counts once.
            const auto ticket = take_ticket(players[i], names[i]);
            players[i].send("POST", "/users/" + names[i] + "/achievements/1",
                            Json{{"run", ticket.run}}.dump());
        }
    }
    // Builds the whole answer, so a missing id or an extra field fails too. With 4 players,
    // achievement 1 has 3 holders and a share of 0.75, which a double holds exactly; ids 2 to 7
    // must be listed with 0. Without the casts the division would be between integers and give 0.
    const auto expected = [](std::uint64_t players_count) {
        auto list = Json::array();
        for (int id = 1; id <= 7; ++id) {
            const int holders = id == 1 ? 3 : 0;
            list.push_back(
                {{"id", id},
                 {"players", holders},
                 {"share", static_cast<double>(holders) / static_cast<double>(players_count)}});
        }
        return Json{{"players", players_count}, {"achievements", list}};
    };
    HttpClient reader(port());
    EXPECT_EQ(Json::parse(reader.send("GET", "/achievements/stats").body), expected(4));
    // A new process has no counters left from the posts above, so equal numbers must come from
    // stored rows.
    restart();
    EXPECT_EQ(Json::parse(HttpClient(port()).send("GET", "/achievements/stats").body), expected(4))
        << "the counts are the database's";
}

// TEST_P only defines the tests; this instantiates them for the database backends.
HEXBUSTER_ON_EVERY_BACKEND(Ranking);

}  // namespace
}  // namespace hexbuster::testing
