// Several servers on one PostgreSQL database serve one service: what one writes the others
// show on their boards and ranks, a session ended on one is refused by all, and a restarted
// database is reconnected.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/account_bodies.hpp"
#include "support/admin_tool.hpp"
#include "support/eventually.hpp"
#include "support/http_client.hpp"
#include "support/played_run.hpp"
#include "support/server_process.hpp"
#include "support/test_database.hpp"
#include "support/verified_game.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

// Runs two server processes against one database and checks that a change made through one, or by
// the operator's tool, becomes visible on the other. The helpers ask a given port without a
// session, so the same question can be put to either server, and eventually repeats it until the
// news has arrived. Where a change takes something away, the tests first make the second server
// show or accept it, since otherwise the final check could pass without the change having
// travelled.
bool board_shows(int port, const std::string& name, std::uint32_t score) {
    for (const auto& user : Json::parse(HttpClient(port).send("GET", "/users").body)) {
        if (user["username"] == name && user["topScore"] == score) return true;
    }
    return false;
}

// GET /users/{name}/rank puts the player first with that score.
bool ranks_first(int port, const std::string& name, std::uint32_t score) {
    // The status is not looked at, since the body of an error is a JSON object too. Its missing
    // fields fall back to 0, and a rank of 0 is never first.
    const auto answer = Json::parse(HttpClient(port).send("GET", "/users/" + name + "/rank").body);
    // An unranked player's answer has neither field (404 with an error).
    return answer.value("rank", 0) == 1 && answer.value("topScore", 0U) == score;
}

// Each test gets its own database and its own pair of servers, which is why every one of them can
// sign up "alice" anew.
class SeveralInstances : public ::testing::Test {
  protected:
    void SetUp() override {
        auto database = TestDatabase::create(Backend::postgresql);
        // Without a PostgreSQL server there is nothing to share. Skipping here leaves SetUp at
        // once and keeps the test body from running, so no test sees the empty members.
        if (!database) GTEST_SKIP() << postgres_unavailable;
        database_.emplace(std::move(*database));
        first_ = std::make_unique<ServerProcess>(database_->url());
        second_ = std::make_unique<ServerProcess>(database_->url());
    }

    // Declared first and so destroyed last: both server objects are gone before the database they
    // were started on.
    std::optional<TestDatabase> database_;
    std::unique_ptr<ServerProcess> first_;
    std::unique_ptr<ServerProcess> second_;
};

TEST_F(SeveralInstances, AWriteOnOneIsOnTheOthersLeaderboard) {
    // Makes the second server answer with the empty board before the write, so that the check
    // below proves the old answer was replaced.
    ASSERT_EQ(HttpClient(second_->port()).send("GET", "/users").body, "[]");  // now cached
    HttpClient alice(first_->port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    const auto ticket = take_ticket(alice, "alice");
    const auto game = play(ticket.seed);
    pace(alice, *database_, "alice", ticket, game);
    ASSERT_EQ(alice
                  .send("POST", "/users/alice/score/" + std::to_string(game.score),
                        proof(ticket.run, game.recording))
                  .status,
              200);
    EXPECT_TRUE(eventually([&] { return board_shows(second_->port(), "alice", game.score); }));
    EXPECT_TRUE(eventually([&] { return ranks_first(second_->port(), "alice", game.score); }));
}

TEST_F(SeveralInstances, AModeratorsActionReachesEveryInstance) {
    HttpClient alice(first_->port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    // Plays and posts one whole game through the first server. It returns a value, so it has to
    // use EXPECT rather than ASSERT.
    const auto scored = [&] {
        VerifiedGame played{take_ticket(alice, "alice"), {}};
        played.game = play(played.ticket.seed);
        pace(alice, *database_, "alice", played.ticket, played.game);
        EXPECT_EQ(alice
                      .send("POST", "/users/alice/score/" + std::to_string(played.game.score),
                            proof(played.ticket.run, played.game.recording))
                      .status,
                  200);
        return played;
    };
    const auto one = scored();
    const auto two = scored();
    // The same condition twice, so the two names never mean the same game: scores 300 and 500 make
    // the second game best and the first one next.
    const auto& best = one.game.score >= two.game.score ? one : two;
    const auto& next = one.game.score >= two.game.score ? two : one;
    // The second server must know the higher score before the removal, or finding the lower one
    // later would prove little.
    ASSERT_TRUE(eventually([&] { return ranks_first(second_->port(), "alice", best.game.score); }));

    const auto removed = run_admin(
        {"runs", "remove", best.ticket.run, "--reason", "cheat", "--database", database_->url()});
    ASSERT_EQ(removed.status, 0) << removed.errors;
    // The tool was given only the database, so neither server handled the removal itself and both
    // have to learn of it.
    for (const int port : {first_->port(), second_->port()}) {
        EXPECT_TRUE(eventually([&] { return board_shows(port, "alice", next.game.score); }));
        EXPECT_TRUE(eventually([&] { return ranks_first(port, "alice", next.game.score); }));
    }

    ASSERT_EQ(
        run_admin({"player", "hide", "alice", "--reason", "abuse", "--database", database_->url()})
            .status,
        0);
    EXPECT_TRUE(
        eventually([&] { return HttpClient(second_->port()).send("GET", "/users").body == "[]"; }));
    EXPECT_TRUE(eventually([&] {
        return Json::parse(
                   HttpClient(second_->port()).send("GET", "/users/alice/rank").body)["rank"]
            .is_null();
    }));
}

TEST_F(SeveralInstances, ALogoutOnOneIsRefusedByTheOther) {
    HttpClient on_first(first_->port());
    ASSERT_EQ(on_first.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    HttpClient on_second(second_->port());
    // One session used on two servers, unlike a second login, which would open another one.
    on_second.session_cookie = on_first.session_cookie;
    ASSERT_EQ(on_second.send("POST", "/users/alice/runs").status, 201);  // cached there
    ASSERT_EQ(on_first.send("POST", "/user/logout").status, 204);
    // Sooner than the 30 s re-check: the other server was told.
    EXPECT_TRUE(
        eventually([&] { return on_second.send("POST", "/users/alice/runs").status == 401; }));
}

TEST_F(SeveralInstances, APasswordChangeOnOneEndsTheOtherSessionsOnTheOther) {
    HttpClient on_first(first_->port());
    ASSERT_EQ(on_first.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    HttpClient on_second(second_->port());
    // A login of its own, so this session differs from the one that changes the password on the
    // first server.
    ASSERT_EQ(on_second.send("POST", "/user/login", login_body("alice")).status, 200);
    ASSERT_EQ(on_second.send("POST", "/users/alice/runs").status, 201);  // cached there
    // The "current" password has to be the one that sign_up_body set; the 204 confirms that it was
    // accepted.
    ASSERT_EQ(on_first
                  .send("POST", "/user/password",
                        Json{{"current", "secret-words"}, {"new", "kettle-9"}}.dump())
                  .status,
              204);
    EXPECT_TRUE(
        eventually([&] { return on_second.send("POST", "/users/alice/runs").status == 401; }));
}

TEST_F(SeveralInstances, ADeletionOnOneEndsTheSessionsAndBoardPlaceOnTheOther) {
    HttpClient on_first(first_->port());
    ASSERT_EQ(on_first.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    const auto game = play_a_verified_game(on_first, *database_, "alice").game;
    HttpClient on_second(second_->port());
    ASSERT_EQ(on_second.send("POST", "/user/login", login_body("alice")).status, 200);
    ASSERT_EQ(on_second.send("POST", "/users/alice/runs").status, 201);  // cached there
    // Waits until the score has reached the second server. Otherwise the later check that it is
    // absent could pass before it had ever arrived.
    ASSERT_TRUE(eventually([&] { return board_shows(second_->port(), "alice", game.score); }));
    const auto stats = [&] {
        return Json::parse(HttpClient(second_->port()).send("GET", "/achievements/stats").body);
    };
    // With bob signed up, the player count after the deletion has to be 1, which an empty or
    // failed count would not give.
    ASSERT_EQ(HttpClient(first_->port()).send("POST", "/user/signin", sign_up_body("bob")).status,
              201);

    ASSERT_EQ(
        on_first.send("POST", "/user/delete", Json{{"password", "secret-words"}}.dump()).status,
        204);
    EXPECT_TRUE(
        eventually([&] { return on_second.send("POST", "/users/alice/runs").status == 401; }));
    EXPECT_TRUE(eventually([&] { return !board_shows(second_->port(), "alice", game.score); }));
    // Counted again from the database: bob alone.
    EXPECT_TRUE(eventually([&] { return stats()["players"] == 1; }));
    // The board and the rank are separate answers, so the rank is checked as well.
    EXPECT_FALSE(ranks_first(second_->port(), "alice", game.score));
}

TEST_F(SeveralInstances, TheTicketRateHoldsAcrossInstances) {
    HttpClient on_first(first_->port());
    ASSERT_EQ(on_first.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    HttpClient on_second(second_->port());
    on_second.session_cookie = on_first.session_cookie;
    std::atomic<int> taken = 0;
    std::vector<std::thread> pages;
    pages.reserve(20);
    for (int page = 0; page < 20; ++page) {
        // The page number is captured by value because the loop changes it while the threads run.
        // The references stay valid, as all threads are joined before the locals end.
        pages.emplace_back([&, page] {
            // Every thread works on its own copy of a client, with the same session. Even pages go
            // to the first server and odd ones to the second, ten each.
            HttpClient client = page % 2 == 0 ? on_first : on_second;
            if (client.send("POST", "/users/alice/runs").status == 201) ++taken;
        });
    }
    for (auto& page : pages) page.join();
    // Twenty requests, ten per server: if each server counted for itself with this limit, all 20
    // would succeed. A total of 10 shows one shared count.
    EXPECT_EQ(taken, 10) << "the database counts the tickets, not each server";
}

TEST_F(SeveralInstances, ARestartedDatabaseIsReconnectedByEveryInstance) {
    HttpClient alice(first_->port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    const auto ticket = take_ticket(alice, "alice");
    const auto game = play(ticket.seed);
    pace(alice, *database_, "alice", ticket, game);
    // Cut after the pacing, which itself uses the database, and right before the post, so the post
    // has to cope with the dead connections.
    database_->drop_connections();  // as a restart would: every pooled and listening connection
    // Asked once, without polling: the first request after the cut must itself succeed, not merely
    // a later try. The server's log is printed if it does not.
    EXPECT_EQ(alice
                  .send("POST", "/users/alice/score/" + std::to_string(game.score),
                        proof(ticket.run, game.recording))
                  .status,
              200)
        << first_->log();
    // The second server lost its connections as well, so seeing the new score here means that it
    // recovered on its own.
    EXPECT_TRUE(eventually([&] { return board_shows(second_->port(), "alice", game.score); }))
        << second_->log();
    EXPECT_TRUE(eventually([&] { return ranks_first(second_->port(), "alice", game.score); }))
        << second_->log();
    // A different kind of read on the second server, to show that its recovery is not limited to
    // the board and the ranks.
    EXPECT_EQ(HttpClient(second_->port()).send("GET", "/users/alice/achievements").status, 200);
}

}  // namespace
}  // namespace hexbuster::testing
