// The player's export: everything stored about them in one document a browser saves, and
// nothing that would open the account.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/account_bodies.hpp"
#include "support/http_client.hpp"
#include "support/running_server.hpp"
#include "support/verified_game.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

class AccountExport : public RunningServer {};

TEST_P(AccountExport, HoldsThePlayersAccountAchievementsRunsAndSessions) {
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    // The login opens a second session beside the one from signing up, so the export has two to
    // list and only one of them is the asking one.
    HttpClient phone(port());
    ASSERT_EQ(phone.send("POST", "/user/login", login_body("alice")).status, 200);
    const auto [ticket, game] = play_a_verified_game(alice, *database_, "alice");
    // Without a second account the search for "bob" below would pass whatever the export held.
    HttpClient bob(port());
    ASSERT_EQ(bob.send("POST", "/user/signin", sign_up_body("bob")).status, 201);

    const auto reply = alice.send("GET", "/user/export");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.headers.at("content-disposition"),
              "attachment; filename=\"hexbuster-account.json\"");
    const auto data = Json::parse(reply.body);
    EXPECT_EQ(data["account"]["username"], "alice");
    EXPECT_EQ(data["account"]["email"], "alice@example.org");
    EXPECT_EQ(data["account"]["verifiedScore"], game.score);
    EXPECT_EQ(data["account"]["gamesPlayed"], 1);
    ASSERT_EQ(data["achievements"].size(), 1U) << data["achievements"];
    EXPECT_EQ(data["achievements"][0]["id"], 1);
    EXPECT_TRUE(std::regex_match(data["achievements"][0]["earnedAt"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << data["achievements"][0];
    // Read without a session: the best run is public, and the export must hold the same recording
    // that others can fetch.
    const auto best = Json::parse(HttpClient(port()).send("GET", "/users/alice/runs/best").body);
    EXPECT_EQ(data["bestRun"]["recording"], best["recording"]);
    // The export writes the seed as a string, so it is compared with the seed's decimal text and
    // not with a number.
    EXPECT_EQ(data["bestRun"]["seed"], std::to_string(ticket.seed));
    ASSERT_EQ(data["keptRuns"].size(), 1U) << data["keptRuns"];
    EXPECT_EQ(data["keptRuns"][0]["state"], "public");
    EXPECT_EQ(data["keptRuns"][0]["recording"], best["recording"]);
    ASSERT_EQ(data["runs"].size(), 1U);
    EXPECT_EQ(data["runs"][0]["score"], game.score);
    ASSERT_EQ(data["sessions"].size(), 2U);
    // The order of the sessions is left open: of two flags that differ, exactly one is true, so
    // one session is marked as the current one.
    EXPECT_NE(data["sessions"][0]["current"], data["sessions"][1]["current"]);
    EXPECT_EQ(reply.body.find("argon2"), std::string::npos) << "no password hash";
    // The cookie has the form name=token. Only the part after the equals sign is searched for,
    // since the token could appear without the cookie's name.
    EXPECT_EQ(reply.body.find(alice.session_cookie.substr(alice.session_cookie.find('=') + 1)),
              std::string::npos)
        << "no session token";
    EXPECT_EQ(reply.body.find("bob"), std::string::npos) << "nothing of another player";

    EXPECT_EQ(HttpClient(port()).send("GET", "/user/export").status, 401);
}

TEST_P(AccountExport, HoldsThePlayersWeeklyBestsAndWhomTheyFollow) {
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    HttpClient cyd(port());
    ASSERT_EQ(cyd.send("POST", "/user/signin", sign_up_body("cyd")).status, 201);
    const auto game = play_a_verified_game(alice, *database_, "alice").game;
    ASSERT_EQ(alice.send("PUT", "/users/alice/following/cyd").status, 204);
    // The week's name comes from the server's own board and is not computed here, so the test does
    // not repeat the label's format.
    const auto week = Json::parse(alice.send("GET", "/boards/week").body)["board"];

    const auto data = Json::parse(alice.send("GET", "/user/export").body);
    ASSERT_EQ(data["weeklyBests"].size(), 1U) << data["weeklyBests"];
    EXPECT_EQ(data["weeklyBests"][0]["week"], week);
    EXPECT_EQ(data["weeklyBests"][0]["score"], game.score);
    // One game set both bests, so the weekly entry and the best run must carry the same date.
    EXPECT_EQ(data["weeklyBests"][0]["date"], data["bestRun"]["date"]);
    EXPECT_EQ(data["following"], Json::array({"cyd"}));
}

HEXBUSTER_ON_EVERY_BACKEND(AccountExport);

}  // namespace
}  // namespace hexbuster::testing
