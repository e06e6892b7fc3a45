// The boards beside the all-time list, against a real server on each database: this week's and
// all time's, past weeks by name, ranks and profiles per board, and whom a player follows.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "clock/utc_clock.hpp"
#include "clock/utc_week.hpp"
#include "support/account_bodies.hpp"
#include "support/eventually.hpp"
#include "support/http_client.hpp"
#include "support/running_server.hpp"
#include "support/verified_game.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

// Reads the clock on each call, so two calls can differ when a week turns between them; a test
// that needs one fixed week keeps the result.
std::int64_t this_week() {
    return clock::week_start(clock::unix_seconds());
}

// Ranks follow the position in the list, from 1, so the rows must be given in the expected order:
// bob 300, ada 200 becomes rank 1 for bob and rank 2 for ada.
Json entries(const std::vector<std::pair<std::string, int>>& rows) {
    auto list = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i)
        list.push_back(
            {{"rank", i + 1}, {"username", rows[i].first}, {"topScore", rows[i].second}});
    return list;
}

class Boards : public RunningServer {
  protected:
    // Accounts written straight into the database with their all-time best (null: none).
    void players(const std::vector<std::pair<std::string, std::optional<int>>>& list) {
        // The password hash is the letter x and no hash at all, so these accounts serve to fill
        // boards; a player who must have a session signs up through the server. A server already
        // running takes up the all-time scores after a restart.
        std::string sql;
        for (const auto& [name, score] : list) {
            sql +=
                "INSERT INTO users (username, email, password_hash, created_at, "
                "verified_score) VALUES ('" +
                name + "', 'e', 'x', '2026-01-01T00:00:00Z', " +
                (score ? std::to_string(*score) : "NULL") + ");";
        }
        database_->execute(sql);
    }
    // The player's best of the week beginning at `week`.
    void week_best(const std::string& name, std::int64_t week, int score) {
        // The INSERT takes the id from users: for a name that is not there it adds no row and
        // reports nothing. The all-time best in users is left as it is.
        database_->execute(
            "INSERT INTO weekly_bests (week_start, user_id, score, recorded_at) SELECT " +
            std::to_string(week) + ", id, " + std::to_string(score) +
            ", '2026-01-01T00:00:00Z' FROM users WHERE username = '" + name + "'");
    }
    // The same session, on the server as it runs now (after a restart, on another port).
    HttpClient again(const HttpClient& signed_in) const {
        HttpClient client(port());
        client.session_cookie = signed_in.session_cookie;
        return client;
    }
    // Checks the status and parses the body only for 200. For another status it returns JSON null,
    // so a caller that expects a refusal must not look into the result.
    Json get(HttpClient& client, const std::string& target, int status = 200) {
        const auto reply = client.send("GET", target);
        EXPECT_EQ(reply.status, status) << target << ": " << reply.body;
        return reply.status == 200 ? Json::parse(reply.body) : Json();
    }
};

TEST_P(Boards, AVerifiedGameIsOnThisWeeksBoardAndAnOlderBestOnlyOnAllTime) {
    players({{"rival", 1}});
    restart();
    HttpClient ada(port());
    ASSERT_EQ(ada.send("POST", "/user/signin", sign_up_body("ada")).status, 201);
    const auto week_before = this_week();
    const auto game = play_a_verified_game(ada, *database_, "ada").game;
    const int score = static_cast<int>(game.score);

    const auto week = get(ada, "/boards/week");
    const auto started = clock::parse_week_label(week["board"].get<std::string>());
    // The week of the post (a real week may have turned during the test).
    ASSERT_TRUE(started == week_before || started == this_week()) << week;
    EXPECT_EQ(week["endsAt"], clock::utc_timestamp(*started + clock::week_seconds));
    EXPECT_EQ(week["entries"], entries({{"ada", score}}));

    const auto all = get(ada, "/boards/all");
    EXPECT_EQ(all["board"], "all");
    EXPECT_TRUE(all["endsAt"].is_null());
    EXPECT_EQ(all["entries"], entries({{"ada", score}, {"rival", 1}}));

    struct Case {
        std::string target;
        Json rank;
    };
    // A null rank means a known player who is not on that board, answered with 200. Without a
    // board parameter the all-time board is meant: rival gets 2 there with and without board=all.
    const std::vector<Case> ranks{
        {"/users/ada/rank?board=week", 1},
        {"/users/rival/rank?board=week", nullptr},
        {"/users/rival/rank", 2},
        {"/users/rival/rank?board=all", 2},
        {"/users/ada/profile?board=week", 1},
        {"/users/rival/profile?board=week", nullptr},
        {"/users/rival/profile", 2},
    };
    for (const auto& c : ranks) EXPECT_EQ(get(ada, c.target)["rank"], c.rank) << c.target;
    EXPECT_EQ(get(ada, "/users/ada/rank?board=week")["around"], entries({{"ada", score}}));
    // An unknown board is refused, and so is an empty value, which is not taken as the parameter
    // left out.
    for (const char* target : {"/users/ada/rank?board=month",
                               "/users/ada/profile?board=", "/boards/following?board=day"})
        get(ada, target, 400);
}

TEST_P(Boards, PastWeeksAreKeptAndFoundByName) {
    players({{"ada", 200}, {"bob", 300}});
    const auto week = this_week();
    const auto last = week - clock::week_seconds;
    const auto earlier = last - clock::week_seconds;
    // Written while the server runs and without a restart: a past week's board is still found,
    // since it is read from the database when first asked for.
    week_best("ada", last, 200);
    week_best("bob", last, 300);
    week_best("ada", earlier, 50);
    HttpClient client(port());

    struct Case {
        std::string label;
        int status;
        Json entries;
    };
    // A past or current week without games is an empty board, 200; a week yet to begin is 404. The
    // year 2025 has 52 ISO weeks, so W53 names no week and is refused like a word that is no
    // label, 400.
    const std::vector<Case> cases{
        {clock::week_label(last), 200, entries({{"bob", 300}, {"ada", 200}})},
        {clock::week_label(earlier), 200, entries({{"ada", 50}})},
        {clock::week_label(earlier - clock::week_seconds), 200, Json::array()},
        {clock::week_label(week), 200, Json::array()},
        {clock::week_label(week + clock::week_seconds), 404, nullptr},
        {"2025-W53", 400, nullptr},
        {"latest", 400, nullptr},
    };
    for (const auto& c : cases) {
        const auto answer = get(client, "/boards/week/" + c.label, c.status);
        if (c.status != 200) continue;
        EXPECT_EQ(answer["board"], c.label);
        EXPECT_EQ(answer["entries"], c.entries) << c.label;
        const auto start = *clock::parse_week_label(c.label);
        EXPECT_EQ(answer["endsAt"], clock::utc_timestamp(start + clock::week_seconds));
    }
}

TEST_P(Boards, WhomAPlayerFollowsIsTheirsAlone) {
    HttpClient ada(port());
    HttpClient bob(port());
    HttpClient cyd(port());
    HttpClient nobody(port());
    // Pointers, so that each sign-up leaves its session cookie in the client the steps use later;
    // a copy would keep the cookie to itself.
    for (auto [client, name] : {std::pair{&ada, "ada"}, {&bob, "bob"}, {&cyd, "cyd"}})
        ASSERT_EQ(client->send("POST", "/user/signin", sign_up_body(name)).status, 201);

    struct Step {
        HttpClient* client;
        const char* method;
        const char* target;
        int status;
        // Null stands for no check. An empty list is not null, so a step that expects
        // Json::array() does check that the player follows nobody.
        Json body = nullptr;  // checked when set
    };
    // The steps build on one another. Bob, followed twice as bob and BOB, is listed once; cyd is
    // added and bob removed, so the later list holds cyd alone. Following and removing can be
    // repeated with 204. Without a session the answer is 401, with another player's session 403,
    // and bob's own list stays empty although ada followed him. The extra braces around a username
    // make an array holding one object.
    const std::vector<Step> steps{
        {&ada, "PUT", "/users/ada/following/bob", 204},
        {&ada, "PUT", "/users/ada/following/BOB", 204},  // the same player, by the name's key
        {&ada, "PUT", "/users/ada/following/ada", 400},
        {&ada, "PUT", "/users/ada/following/ghost", 404},
        {&bob, "PUT", "/users/ada/following/cyd", 403},
        {&nobody, "PUT", "/users/ada/following/cyd", 401},
        {&ada, "GET", "/users/ada/following", 200, Json{{{"username", "bob"}}}},
        {&bob, "GET", "/users/ada/following", 403},
        {&nobody, "GET", "/users/ada/following", 401},
        {&nobody, "GET", "/boards/following", 401},
        {&bob, "DELETE", "/users/ada/following/bob", 403},
        {&ada, "PUT", "/users/ada/following/cyd", 204},
        {&ada, "DELETE", "/users/ada/following/bob", 204},
        {&ada, "DELETE", "/users/ada/following/bob", 204},
        {&ada, "DELETE", "/users/ada/following/ghost", 404},
        {&ada, "GET", "/users/ada/following", 200, Json{{{"username", "cyd"}}}},
        {&bob, "GET", "/users/bob/following", 200, Json::array()},
    };
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const auto& step = steps[index];
        const auto reply = step.client->send(step.method, step.target);
        EXPECT_EQ(reply.status, step.status) << "step " << index + 1 << ": " << step.method << " "
                                             << step.target << ": " << reply.body;
        if (!step.body.is_null()) {
            EXPECT_EQ(Json::parse(reply.body), step.body) << "step " << index + 1;
        }
    }
}

TEST_P(Boards, APlayerFollowsAtMostFiveHundred) {
    HttpClient ada(port());
    ASSERT_EQ(ada.send("POST", "/user/signin", sign_up_body("ada")).status, 201);
    std::string sql;
    // The bound is inclusive: 501 players, p0 to p500, so that one is left to follow beyond the
    // limit. They are written without name keys and found by their exact spelling.
    for (int i = 0; i <= 500; ++i)
        sql += "INSERT INTO users (username, email, password_hash, created_at) VALUES ('p" +
               std::to_string(i) + "', 'e', 'x', 't');";
    // ada follows p0 … p499.
    sql +=
        "INSERT INTO follows (follower_id, followed_id) SELECT follower.id, followed.id FROM "
        "users AS follower, users AS followed WHERE follower.username = 'ada' AND "
        "followed.username LIKE 'p%' AND followed.username <> 'p500'";
    database_->execute(sql);
    // Ada is at 500. A new name is refused; one already followed is not, as it adds nothing.
    // Removing p0 leaves 499, p500 makes it 500 again, and p0 finds no room.
    EXPECT_EQ(ada.send("PUT", "/users/ada/following/p500").status, 409);
    EXPECT_EQ(ada.send("PUT", "/users/ada/following/p499").status, 204);  // followed already
    EXPECT_EQ(ada.send("DELETE", "/users/ada/following/p0").status, 204);
    EXPECT_EQ(ada.send("PUT", "/users/ada/following/p500").status, 204);
    EXPECT_EQ(ada.send("PUT", "/users/ada/following/p0").status, 409);
}

TEST_P(Boards, TheFollowingBoardRanksThePlayerAndThoseTheyFollow) {
    HttpClient signing_up(port());
    ASSERT_EQ(signing_up.send("POST", "/user/signin", sign_up_body("ada")).status, 201);
    players({{"bob", 300}, {"cyd", 500}, {"dan", 200}, {"eve", std::nullopt}});
    database_->execute("UPDATE users SET verified_score = 250 WHERE username = 'ada'");
    const auto week = this_week();
    week_best("bob", week, 100);
    week_best("cyd", week, 900);
    week_best("dan", week, 400);
    week_best("ada", week - clock::week_seconds, 250);  // last week's: not this week's
    restart();  // the server loads the boards the database now holds
    auto ada = again(signing_up);
    EXPECT_EQ(get(ada, "/boards/following")["entries"], entries({{"ada", 250}}));
    // Cyd is left unfollowed with the highest score on both boards, so a filter that failed would
    // show cyd first. Eve is followed but has no score and appears on neither.
    for (const char* name : {"bob", "dan", "eve"})
        ASSERT_EQ(ada.send("PUT", std::string("/users/ada/following/") + name).status, 204);

    const auto all = get(ada, "/boards/following");
    EXPECT_EQ(all["board"], "all");
    EXPECT_EQ(all["entries"], entries({{"bob", 300}, {"ada", 250}, {"dan", 200}}));
    const auto this_weeks = get(ada, "/boards/following?board=week");
    EXPECT_EQ(this_weeks["board"], clock::week_label(week));
    // Ada is missing from her own board of the week, since her weekly best belongs to last week;
    // dan leads bob by this week's scores although bob's all-time best is higher.
    EXPECT_EQ(this_weeks["entries"], entries({{"dan", 400}, {"bob", 100}}));
}

TEST_P(Boards, ADeletedPlayerLeavesEveryBoardAndWhomOthersFollow) {
    HttpClient ada(port());
    HttpClient bob(port());
    ASSERT_EQ(ada.send("POST", "/user/signin", sign_up_body("ada")).status, 201);
    ASSERT_EQ(bob.send("POST", "/user/signin", sign_up_body("bob")).status, 201);
    database_->execute("UPDATE users SET verified_score = 300 WHERE username = 'ada'");
    week_best("ada", this_week(), 300);
    week_best("ada", this_week() - clock::week_seconds, 200);
    restart();
    auto ada_again = again(ada);
    auto bob_again = again(bob);
    ASSERT_EQ(bob_again.send("PUT", "/users/bob/following/ada").status, 204);
    const auto last_week = "/boards/week/" + clock::week_label(this_week() - clock::week_seconds);
    // Asked for once before the deletion, so that the server has already answered this past week;
    // a copy it kept must lose the deleted player too.
    ASSERT_EQ(get(bob_again, last_week)["entries"], entries({{"ada", 200}}));  // now kept

    ASSERT_EQ(
        ada_again.send("POST", "/user/delete", Json{{"password", "secret-words"}}.dump()).status,
        204);
    // Bob has no score of his own, so with ada gone these boards must be empty.
    for (const std::string target :
         {"/boards/week", "/boards/all", "/boards/following", "/boards/following?board=week"})
        EXPECT_EQ(get(bob_again, target)["entries"], Json::array()) << target;
    EXPECT_EQ(get(bob_again, last_week)["entries"], Json::array());
    EXPECT_EQ(get(bob_again, "/users/bob/following"), Json::array());
}

// The one place that says who is on a board, as moderation would narrow it: hid is left out.
constexpr const char* without_hid =
    "DROP VIEW board_players; CREATE VIEW board_players AS SELECT id, username, verified_score "
    "FROM users WHERE username <> 'hid'";

TEST_P(Boards, APlayerTheBoardsLeaveOutIsOnNone) {
    HttpClient hid(port());
    HttpClient bob(port());
    ASSERT_EQ(hid.send("POST", "/user/signin", sign_up_body("hid")).status, 201);
    ASSERT_EQ(bob.send("POST", "/user/signin", sign_up_body("bob")).status, 201);
    // Replaced before the restart, so that the server loads its boards through the narrowed view.
    database_->execute(without_hid);
    week_best("hid", this_week() - clock::week_seconds, 700);
    database_->execute("UPDATE users SET verified_score = 700 WHERE username = 'hid'");
    restart();
    auto hid_again = again(hid);
    auto bob_again = again(bob);
    // Being left out of the boards does not hide the account: it can still be followed.
    ASSERT_EQ(bob_again.send("PUT", "/users/bob/following/hid").status, 204);
    // A verified game after the restart: answered, kept, and shown nowhere.
    play_a_verified_game(hid_again, *database_, "hid");

    const auto last_week = "/boards/week/" + clock::week_label(this_week() - clock::week_seconds);
    for (const std::string target : {"/boards/week", "/boards/all", "/boards/following",
                                     "/boards/following?board=week", last_week.c_str()})
        EXPECT_EQ(get(bob_again, target)["entries"], Json::array()) << target;
    EXPECT_EQ(get(bob_again, "/users"), Json::array());
    // The rank is null with status 200, as for a player without a score; being left out does not
    // turn the answer into a 404.
    for (const char* target : {"/users/hid/rank", "/users/hid/rank?board=week",
                               "/users/hid/profile", "/users/hid/profile?board=week"})
        EXPECT_TRUE(get(bob_again, target)["rank"].is_null()) << target;
}

HEXBUSTER_ON_EVERY_BACKEND(Boards);

// Two server processes share one database, each with a board of its own to keep current; a score
// posted to one reaches the other by a notice, which takes time, hence the waiting with
// eventually.
TEST(BoardsOnTwoServers, AScoreOnOneIsOnTheOthersBoardOfTheWeek) {
    auto database = TestDatabase::create(Backend::postgresql);
    if (!database) GTEST_SKIP() << postgres_unavailable;
    ServerProcess first(database->url());
    ServerProcess second(database->url());
    HttpClient ada(first.port());
    ASSERT_EQ(ada.send("POST", "/user/signin", sign_up_body("ada")).status, 201);
    const int score = static_cast<int>(play_a_verified_game(ada, *database, "ada").game.score);
    HttpClient other(second.port());
    EXPECT_TRUE(eventually([&] {
        return Json::parse(other.send("GET", "/boards/week").body)["entries"] ==
               entries({{"ada", score}});
    }));
    EXPECT_EQ(Json::parse(other.send("GET", "/users/ada/rank?board=week").body)["rank"], 1);

    // A player the boards leave out plays on the first server, then cy: the second hears of the
    // notices in order, so once cy is on its board, hid's game would have been before.
    HttpClient hid(first.port());
    HttpClient cy(first.port());
    ASSERT_EQ(hid.send("POST", "/user/signin", sign_up_body("hid")).status, 201);
    ASSERT_EQ(cy.send("POST", "/user/signin", sign_up_body("cy")).status, 201);
    // Changed while both servers run: neither is restarted, so hid's game has to be held against
    // the view as it is now.
    database->execute(without_hid);
    play_a_verified_game(hid, *database, "hid");
    play_a_verified_game(cy, *database, "cy");
    // A set, because the order of ada and cy depends on the scores their games happen to get.
    const auto names_on_week = [&] {
        std::set<std::string> names;
        const auto board = Json::parse(other.send("GET", "/boards/week").body);
        for (const auto& entry : board["entries"])
            names.insert(entry["username"].get<std::string>());
        return names;
    };
    EXPECT_TRUE(eventually([&] { return names_on_week().contains("cy"); }));
    // Checked once, after cy has arrived: testing earlier that hid is absent could pass simply
    // because the notice had not come yet.
    EXPECT_EQ(names_on_week(), (std::set<std::string>{"ada", "cy"}));
    for (const char* target : {"/users/hid/rank", "/users/hid/rank?board=week"})
        EXPECT_TRUE(Json::parse(other.send("GET", target).body)["rank"].is_null()) << target;
}

}  // namespace
}  // namespace hexbuster::testing
