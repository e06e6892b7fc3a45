// Verified runs against a real server: only what a replay of the player's recorded game reaches
// is recorded, each refusal records nothing, and a retry of a post is harmless.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "support/account_bodies.hpp"
#include "support/http_client.hpp"
#include "support/played_run.hpp"
#include "support/running_server.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

// Takes tickets, plays the scripted game from a ticket's seed and posts the score with its
// recording, then checks both the answer and what the server recorded. The order is fixed: the
// ticket supplies the seed to play and the run that the proof names, and pace() comes between
// playing and posting. Refused scores are judged by comparing records() before and after the post.
// Each player has a client of their own, returned already signed in. Its sign-up is checked with
// EXPECT because gtest's ASSERT macros need a function returning void.
HttpClient signed_up(int port, const std::string& name) {
    HttpClient client(port);
    EXPECT_EQ(client.send("POST", "/user/signin", sign_up_body(name)).status, 201);
    return client;
}

// The claimed score travels in the path and its proof in the body, so a test can falsify one and
// leave the other true.
std::string score_path(const std::string& name, std::uint32_t score) {
    return "/users/" + name + "/score/" + std::to_string(score);
}

class Runs : public RunningServer {
  protected:
    // What a refused post must leave untouched: the board, the best run and the achievements.
    std::string records(HttpClient& client, const std::string& name) {
        // The raw bodies are joined without parsing, so a change in any of the three shows as a
        // different string. The result is meant for comparison only, and it also works before a
        // first verified run, when the middle part is an error body.
        return client.send("GET", "/users").body +
               client.send("GET", "/users/" + name + "/runs/best").body +
               client.send("GET", "/users/" + name + "/achievements").body;
    }
};

// Covers who may take a ticket and that two tickets differ in both run and seed. No session gives
// 401, while a valid session of the wrong user gives 403.
TEST_P(Runs, ATicketIsTheUsersOwnSingleUseAndUnpredictable) {
    auto alice = signed_up(port(), "alice");
    auto bob = signed_up(port(), "bob");
    HttpClient anonymous(port());
    EXPECT_EQ(anonymous.send("POST", "/users/alice/runs").status, 401);
    EXPECT_EQ(bob.send("POST", "/users/alice/runs").status, 403);

    const auto first = take_ticket(alice, "alice");
    const auto second = take_ticket(alice, "alice");
    // regex_match has to cover the whole text: 22 characters of the URL-safe base64 alphabet,
    // which is the unpadded length of 16 bytes.
    EXPECT_TRUE(std::regex_match(first.run, std::regex("[A-Za-z0-9_-]{22}"))) << first.run;
    EXPECT_NE(first.run, second.run);
    EXPECT_NE(first.seed, second.seed);
}

TEST_P(Runs, AWholeGameIsVerifiedRankedAndKeptAsTheBestRun) {
    auto alice = signed_up(port(), "alice");
    const auto ticket = take_ticket(alice, "alice");
    const auto game = play(ticket.seed);
    ASSERT_TRUE(game.ended) << "the scripted game must end within its frames";
    pace(alice, *database_, "alice", ticket, game);

    // Kept in a variable because the retry below must send exactly the same bytes.
    const auto body = proof(ticket.run, game.recording);
    const auto reply = alice.send("POST", score_path("alice", game.score), body);
    ASSERT_EQ(reply.status, 200) << reply.body;
    // Comparing the whole object also pins the empty held list: the game went public at once. The
    // parentheses around the expected value keep the preprocessor from splitting the braces at
    // their commas.
    EXPECT_EQ(Json::parse(reply.body),
              (Json{{"topScore", game.score}, {"verified", true}, {"held", Json::array()}}));
    EXPECT_EQ(Json::parse(alice.send("GET", "/users").body),
              (Json::array({{{"username", "alice"}, {"topScore", game.score}}})));

    const auto best = Json::parse(alice.send("GET", "/users/alice/runs/best").body);
    EXPECT_EQ(best["username"], "alice");
    // The seed is answered as text, which keeps values above 2^53 exact for JSON readers that
    // store numbers as doubles.
    EXPECT_EQ(best["seed"], std::to_string(ticket.seed));
    EXPECT_TRUE(std::regex_match(best["rules"].get<std::string>(), std::regex("[0-9a-f]{64}")));
    EXPECT_EQ(best["score"], game.score);
    EXPECT_TRUE(std::regex_match(best["date"].get<std::string>(),
                                 std::regex(R"(20\d\d-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    EXPECT_EQ(best["recording"], base64(game.recording));

    // A retry (the answer was lost on the way) answers the same and records nothing twice.
    const auto before = records(alice, "alice");
    // The ticket is already spent here. Only the identical post gets the first answer back; the
    // next test sends another recording with a spent ticket and gets 422.
    const auto again = alice.send("POST", score_path("alice", game.score), body);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, reply.body);
    EXPECT_EQ(records(alice, "alice"), before);
}

// Starts from one true, paced game and spoils one thing per case, so each refusal has a single
// cause. A post whose fields are missing or unreadable as JSON gets 400; one that has its fields
// but does not prove the score gets 422.
TEST_P(Runs, EveryForgedOrBrokenScorePostIsRefusedAndRecordsNothing) {
    auto alice = signed_up(port(), "alice");
    auto bob = signed_up(port(), "bob");
    // This game is accepted first, which yields a spent ticket and gives alice records that a
    // wrongly accepted post could change.
    const auto spent = take_ticket(alice, "alice");
    const auto first_game = play(spent.seed);
    pace(alice, *database_, "alice", spent, first_game);
    ASSERT_EQ(alice
                  .send("POST", score_path("alice", first_game.score),
                        proof(spent.run, first_game.recording))
                  .status,
              200);

    const auto ticket = take_ticket(alice, "alice");
    const auto game = play(ticket.seed);
    ASSERT_TRUE(game.ended);
    pace(alice, *database_, "alice", ticket, game);
    // Bob's ticket is open and unused, so its owner is what is wrong with it in the case below.
    const auto bobs = take_ticket(bob, "bob");
    auto flipped = game.recording;
    // XOR with a non-zero mask always changes the byte, whatever it held; assigning a fixed value
    // might not.
    flipped[flipped.size() / 2] ^= 0x10;
    const std::vector<std::uint8_t> cut(
        game.recording.begin(),
        game.recording.begin() + static_cast<std::ptrdiff_t>(game.recording.size() / 2));
    // A genuine game whose score and recording agree with each other. It must fail because the
    // ticket's seed, not the player, decides which game is replayed.
    const auto other_seed = play(ticket.seed + 1);

    struct Case {
        const char* what;
        std::uint32_t score;
        std::string body;
        int status;
    };
    const std::vector<Case> cases{
        {"the score changed by one", game.score + 1, proof(ticket.run, game.recording), 422},
        {"one byte of the recording flipped", game.score, proof(ticket.run, flipped), 422},
        {"the recording cut short", game.score, proof(ticket.run, cut), 422},
        {"another user's ticket", game.score, proof(bobs.run, game.recording), 422},
        {"a spent ticket", game.score, proof(spent.run, game.recording), 422},
        {"an unknown ticket", game.score, proof("no-such-run", game.recording), 422},
        {"a game played from another seed", other_seed.score,
         proof(ticket.run, other_seed.recording), 422},
        {"a recording that is not base64", game.score,
         Json{{"run", ticket.run}, {"recording", "%%%"}}.dump(), 422},
        {"no body", game.score, "", 400},
        {"no run", game.score, Json{{"recording", base64(game.recording)}}.dump(), 400},
        {"no recording", game.score, Json{{"run", ticket.run}}.dump(), 400},
        {"a body that is not JSON", game.score, "run=1", 400},
    };
    // Taken once, before the loop, so a change left by an earlier case would still show in the
    // later ones.
    const auto before = records(alice, "alice");
    for (const auto& forged : cases) {
        const auto reply = alice.send("POST", score_path("alice", forged.score), forged.body);
        EXPECT_EQ(reply.status, forged.status) << forged.what << ": " << reply.body;
        EXPECT_TRUE(Json::parse(reply.body)["error"].is_string()) << forged.what;
        EXPECT_EQ(records(alice, "alice"), before) << forged.what;
    }
    // None of them spent the ticket: the true post still counts.
    EXPECT_EQ(alice.send("POST", score_path("alice", game.score), proof(ticket.run, game.recording))
                  .status,
              200);
}

// Achievement 1 needs just an open ticket of the player's own, the others a recording whose replay
// reaches them. The cases share one player and build on each other, so their order is part of the
// test.
TEST_P(Runs, AnAchievementNeedsARunThatEarnsIt) {
    auto alice = signed_up(port(), "alice");
    auto bob = signed_up(port(), "bob");
    const auto ticket = take_ticket(alice, "alice");
    // Its every game earns more than the first achievement (a person's may not).
    const auto game = play(ticket.seed, 2'000'000, game_testing::PlayerKind::FramePerfect);
    ASSERT_TRUE(game.ended);
    pace(alice, *database_, "alice", ticket, game);
    int earned = 0;
    // Keeps the last id above 1 in list order, which need not be the highest: 1, 2, 5 gives 5, and
    // 5, 2 gives 2. It stays 0 if there is none.
    for (const int id : game.achievements) earned = id > 1 ? id : earned;
    ASSERT_GT(earned, 1) << "the scripted game must earn an achievement beyond 1";
    // Finds the highest id up to 7 that the game did not earn: with 1, 2, 3 and 7 earned it stops
    // at 6. Ending at 1 or below means nothing from 2 to 7 was missed, and the assertion stops the
    // test, since 1 is granted without a replay.
    int missed = 7;
    while (std::find(game.achievements.begin(), game.achievements.end(), missed) !=
           game.achievements.end())
        --missed;
    ASSERT_GT(missed, 1);
    const auto second = take_ticket(alice, "alice");
    const auto bobs = take_ticket(bob, "bob");
    const auto path = [](int id) { return "/users/alice/achievements/" + std::to_string(id); };

    struct Case {
        const char* what;
        int id;
        std::string body;
        int status;
    };
    // By the fourth case alice already holds achievement 1, yet bob's ticket gives 422 and not
    // 409: a wrong ticket outweighs an achievement already earned. The post with the second seed's
    // ticket shows the same for the replayed one.
    const std::vector<Case> cases{
        {"1 with the user's own ticket", 1, Json{{"run", ticket.run}}.dump(), 201},
        {"1 again from the same run: the first answer", 1, Json{{"run", ticket.run}}.dump(), 201},
        {"1 from another run: already earned", 1, Json{{"run", second.run}}.dump(), 409},
        {"1 with another user's ticket", 1, Json{{"run", bobs.run}}.dump(), 422},
        {"one the replay never reaches", missed, proof(ticket.run, game.recording), 422},
        {"one the replay reaches", earned, proof(ticket.run, game.recording), 201},
        {"the same post again", earned, proof(ticket.run, game.recording), 201},
        {"one reached, from another seed's ticket", earned, proof(second.run, game.recording), 422},
        {"no recording for a replayed one", earned, Json{{"run", ticket.run}}.dump(), 400},
        {"no body", 1, "", 400},
    };
    for (const auto& post : cases) {
        const auto reply = alice.send("POST", path(post.id), post.body);
        EXPECT_EQ(reply.status, post.status) << post.what << ": " << reply.body;
    }
    // The list holds exactly the two accepted ids, so the refused posts added nothing, and
    // whatever else the game reached is not granted unasked.
    const auto listed = Json::parse(alice.send("GET", "/users/alice/achievements").body);
    EXPECT_EQ(listed, (Json::array({{{"id", 1}}, {{"id", earned}}})));
}

TEST_P(Runs, TheOldestOpenTicketGivesWayToANewOne) {
    auto alice = signed_up(port(), "alice");
    // One more than may stay open: the first ticket is refused and the second still works, so 32
    // remain.
    constexpr std::size_t ticket_count = 33;
    std::vector<Ticket> tickets;
    tickets.reserve(ticket_count);
    for (std::size_t i = 0; i < ticket_count; ++i) {
        tickets.push_back(take_ticket(alice, "alice"));
        age_tickets(*database_, "alice", 60);  // more than the ticket rate lets a player take
    }
    EXPECT_EQ(
        alice.send("POST", "/users/alice/achievements/1", Json{{"run", tickets.front().run}}.dump())
            .status,
        422);
    EXPECT_EQ(
        alice.send("POST", "/users/alice/achievements/1", Json{{"run", tickets[1].run}}.dump())
            .status,
        201);
}

TEST_P(Runs, ScoresFromBeforeVerificationStayButAreNotOnTheBoard) {
    auto alice = signed_up(port(), "alice");
    // As an account from before verified runs: a best score nobody has seen played.
    database_->execute("UPDATE users SET top_score = 999999 WHERE username = 'alice'");
    // The row was changed behind the running server's back; the restart makes it read the database
    // afresh.
    restart();
    HttpClient reader(port());
    EXPECT_EQ(reader.send("GET", "/users").body, "[]");
    EXPECT_EQ(reader.send("GET", "/users/alice/runs/best").status, 404);
    // The login answer carries top_score, the column just updated, while the board goes by
    // verified_score, which the update left alone. The password must be the one sign_up_body()
    // registered.
    const auto login = reader.send(
        "POST", "/user/login", Json{{"username", "alice"}, {"password", "secret-words"}}.dump());
    EXPECT_EQ(Json::parse(login.body)["topScore"], 999999) << "kept in the database";
}

HEXBUSTER_ON_EVERY_BACKEND(Runs);

}  // namespace
}  // namespace hexbuster::testing
