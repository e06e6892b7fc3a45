// Moderation against a real server and the real operator's tool on the same database: a held run
// is found, watched and decided; a removed best run gives way to the next kept run; a hidden
// player leaves the boards and comes back; every action is on the record.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "clock/utc_clock.hpp"
#include "clock/utc_week.hpp"
#include "support/account_bodies.hpp"
#include "support/admin_tool.hpp"
#include "support/eventually.hpp"
#include "support/http_client.hpp"
#include "support/played_run.hpp"
#include "support/running_server.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

// Applies decisions with the operator's tool and checks them through HTTP and the tool's own
// listings. Each test signs players up and posts games through posted_game, whose result pairs a
// run's ticket with the game played, so later checks take the run id from one and the expected
// score and recording from the other. The tool is given the database and not the server, so the
// tests poll with eventually until a decision shows, and the direct checks after a poll rely on it
// having succeeded.
struct PostedGame {
    Ticket ticket;
    game_testing::PlayedGame game;
};

// The helpers that return a value use EXPECT, because ASSERT may only stand in functions returning
// void. A failed sign-up or post is therefore reported while the test goes on with what it got.
class Moderation : public RunningServer {
  protected:
    // The client comes back by value with the session that the sign-up opened, so the tests use it
    // wherever the answer depends on who asks.
    HttpClient signed_up(const std::string& name) {
        HttpClient client(port());
        EXPECT_EQ(client.send("POST", "/user/signin", sign_up_body(name)).status, 201);
        return client;
    }

    // A whole game posted for its score: public, or held when played at half speed.
    PostedGame posted_game(HttpClient& client, const std::string& name, bool slowed = false) {
        // The game starts empty because playing needs the seed that comes with the ticket.
        PostedGame posted{take_ticket(client, name), {}};
        posted.game = play(posted.ticket.seed);
        Pacing pacing;
        // Half speed is what gets the run held: the approval test finds the code slow_motion on
        // such a run.
        if (slowed) pacing.speed = 0.5;
        pace(client, *database_, name, posted.ticket, posted.game, pacing);
        const auto reply =
            client.send("POST", "/users/" + name + "/score/" + std::to_string(posted.game.score),
                        proof(posted.ticket.run, posted.game.recording));
        EXPECT_EQ(reply.status, 200) << reply.body;
        // A held run is still answered with 200, so the status cannot tell the two cases apart.
        // The "held" list can: it must have entries for a slowed game and none for a normal one.
        EXPECT_EQ(Json::parse(reply.body)["held"].empty(), !slowed) << reply.body;
        return posted;
    }

    // The tool on this test's database, as the operator "mod-ann".
    AdminAnswer admin(std::vector<std::string> arguments) {
        // Appended behind the caller's words, so the subcommand stays first. The vector is the
        // function's own copy, which leaves the caller's arguments as they were. The audit checks
        // look for this actor name.
        arguments.insert(arguments.end(), {"--database", database_->url(), "--actor", "mod-ann"});
        return run_admin(arguments);
    }

    Json admin_json(std::vector<std::string> arguments) {
        arguments.emplace_back("--json");
        const auto answer = admin(std::move(arguments));
        EXPECT_EQ(answer.status, 0) << answer.errors;
        // Parsing without exceptions turns output that is not JSON into a discarded value, so a
        // plain comparison fails with the test's own message instead of a thrown error ending the
        // test.
        return Json::parse(answer.output, nullptr, false);
    }

    Json get(const std::string& path) {
        // A new client without a session, so this is the view of an anonymous visitor. The status
        // is ignored, which lets the body of an error answer be examined too.
        return Json::parse(HttpClient(port()).send("GET", path).body, nullptr, false);
    }

    // Compares the whole answer: the order of the rows, their number and their exact fields all
    // count.
    bool board_is(const Json& expected) { return get("/users") == expected; }

    // (name, score) rows of one of the boards, as `client` (its session) asks for it.
    static Json rows_of(HttpClient& client, const std::string& path) {
        // Rows are cut down to two values so that other fields of an entry do not matter to the
        // comparison.
        auto rows = Json::array();
        const auto board = Json::parse(client.send("GET", path).body, nullptr, false);
        // An object without "entries" gives no rows. Since `rows` is an array, push_back turns the
        // braces into a two-element array such as ["alice", 40], the same form the expected values
        // take.
        for (const auto& entry : board.value("entries", Json::array()))
            rows.push_back({entry["username"], entry["topScore"]});
        return rows;
    }
    Json week_rows() {
        HttpClient client(port());
        return rows_of(client, "/boards/week");
    }
};

// The path and query of a watch link ("…/play/index.html?run=…&key=…") as GET /runs/{id} takes
// them.
std::string run_path_of(const std::string& watch_link) {
    const auto run = watch_link.find("?run=");
    const auto key = watch_link.find("&key=");
    return "/runs/" + watch_link.substr(run + 5, key - run - 5) + "?" + watch_link.substr(key + 1);
}

TEST_P(Moderation, AHeldRunIsListedWatchedApprovedAndThenOnTheBoard) {
    auto alice = signed_up("alice");
    const auto held = posted_game(alice, "alice", true);
    ASSERT_EQ(get("/users"), Json::array());

    // The public URL given here must come back as the start of the watch link checked below.
    const auto queue = admin_json({"review", "list", "--public-url", "http://play.example"});
    ASSERT_EQ(queue.size(), 1U) << queue;
    const auto& listed = queue[0];
    EXPECT_EQ(listed["run"], held.ticket.run);
    EXPECT_EQ(listed["player"], "alice");
    EXPECT_EQ(listed["score"], held.game.score);
    EXPECT_EQ(listed["held"][0]["code"], "slow_motion") << listed;
    EXPECT_FALSE(listed["held"][0]["detail"].get<std::string>().empty());
    EXPECT_GE(listed["checkpoints"]["checkpoints"], 3) << listed;
    // The run was paced at speed 0.5. The bound only has to separate it from normal play, so no
    // exact pace is expected.
    EXPECT_LT(listed["checkpoints"]["medianPace"], 0.8) << listed;
    EXPECT_TRUE(listed["signals"].contains("arrivals")) << listed;
    const auto watch = listed["watch"].get<std::string>();
    EXPECT_TRUE(watch.starts_with("http://play.example/play/index.html?run=" + held.ticket.run))
        << watch;

    // Held: watched only through the tool's link, and then exactly as it was played.
    EXPECT_EQ(HttpClient(port()).send("GET", "/runs/" + held.ticket.run).status, 404);
    // A wrong key gets the same status as no key at all.
    EXPECT_EQ(HttpClient(port()).send("GET", "/runs/" + held.ticket.run + "?key=wrong").status,
              404);
    const auto watched = get(run_path_of(watch));
    EXPECT_EQ(watched["recording"], base64(held.game.recording));
    EXPECT_EQ(watched["score"], held.game.score);
    EXPECT_EQ(watched["state"], "held");
    // Without --json the tool prints a table for people, so only the presence of the id and the
    // code is checked, not the layout.
    const auto table = admin({"review", "list"});
    EXPECT_NE(table.output.find(held.ticket.run), std::string::npos) << table.output;
    EXPECT_NE(table.output.find("slow_motion"), std::string::npos) << table.output;

    const auto approved = admin({"review", "approve", held.ticket.run});
    ASSERT_EQ(approved.status, 0) << approved.errors;
    // The tool has finished by now, but the running server may show the approval a little later.
    // The checks below ask only once because this poll has already seen the change.
    EXPECT_TRUE(eventually([&] {
        return board_is(Json::array({{{"username", "alice"}, {"topScore", held.game.score}}}));
    }));
    EXPECT_EQ(get("/users/alice/rank")["rank"], 1);
    EXPECT_EQ(get("/runs/" + held.ticket.run)["state"], "public") << "now watchable by anyone";
    EXPECT_EQ(get("/users/alice/runs/best")["recording"], base64(held.game.recording));
    EXPECT_EQ(admin_json({"review", "list"}), Json::array());
    // A decision is final: neither a second approval nor a later rejection gets through, and both
    // answer 1.
    EXPECT_EQ(admin({"review", "approve", held.ticket.run}).status, 1) << "decided already";
    EXPECT_EQ(admin({"review", "reject", held.ticket.run, "--reason", "late"}).status, 1);

    const auto record = admin_json({"audit", "list"});
    // One entry, although three decisions were attempted: the two refused ones left no trace.
    ASSERT_EQ(record.size(), 1U) << record;
    EXPECT_EQ(record[0]["action"], "approve");
    EXPECT_EQ(record[0]["actor"], "mod-ann");
    EXPECT_EQ(record[0]["player"], "alice");
    EXPECT_EQ(record[0]["run"], held.ticket.run);
}

TEST_P(Moderation, ARejectedRunStaysKeptButNeverCountsAndItsPlayerSeesWhy) {
    auto alice = signed_up("alice");
    const auto held = posted_game(alice, "alice", true);
    ASSERT_EQ(admin({"review", "reject", held.ticket.run, "--reason", "slowed clock"}).status, 0);
    // No polling here, as the board was empty before the rejection and has to stay so.
    EXPECT_EQ(get("/users"), Json::array());
    const auto kept = admin_json({"runs", "list", "alice"});
    ASSERT_EQ(kept.size(), 1U) << kept;
    EXPECT_EQ(kept[0]["state"], "rejected");
    EXPECT_EQ(kept[0]["reason"], "slowed clock");
    // Asked with alice's session. The last check of this test asks for the same path without one
    // and must not find the decided runs.
    const auto own = Json::parse(alice.send("GET", "/users/alice/profile").body);
    ASSERT_EQ(own["decidedRuns"].size(), 1U) << own;
    EXPECT_EQ(own["decidedRuns"][0]["state"], "rejected");
    EXPECT_EQ(own["decidedRuns"][0]["reason"], "slowed clock");
    EXPECT_EQ(own["heldRuns"], Json::array()) << "decided: no longer waiting";
    EXPECT_FALSE(get("/users/alice/profile").contains("decidedRuns")) << "the owner's only";
}

TEST_P(Moderation, ARemovedBestRunGivesWayToTheNextKeptRun) {
    auto alice = signed_up("alice");
    const auto first = posted_game(alice, "alice");
    const auto second = posted_game(alice, "alice");
    // Both lines use the same condition, so they never pick the same game. With scores 300 and 500
    // the condition is false, making the second game best and the first one next; on a tie the
    // first game is best.
    const auto& best = first.game.score >= second.game.score ? first : second;
    const auto& next = first.game.score >= second.game.score ? second : first;
    ASSERT_TRUE(board_is(Json::array({{{"username", "alice"}, {"topScore", best.game.score}}})));
    ASSERT_EQ(week_rows(), Json::array({{"alice", best.game.score}}));
    EXPECT_EQ(get("/runs/" + next.ticket.run)["recording"], base64(next.game.recording))
        << "every kept public run is watchable by its id";
    // Both games stay listed, not only the one that counts for the board.
    EXPECT_EQ(admin_json({"runs", "list", "alice"}).size(), 2U);

    ASSERT_EQ(admin({"runs", "remove", best.ticket.run, "--reason", "cheat"}).status, 0);
    EXPECT_TRUE(eventually([&] {
        return board_is(Json::array({{{"username", "alice"}, {"topScore", next.game.score}}}));
    }));
    // This week's board too: the week's next public run counts, in memory and in the store.
    EXPECT_TRUE(eventually([&] {
        return week_rows() == Json::array({{"alice", next.game.score}});
    }));
    EXPECT_EQ(get("/users/alice/rank?board=week")["topScore"], next.game.score);
    EXPECT_EQ(get("/users/alice/rank")["topScore"], next.game.score);
    EXPECT_EQ(get("/users/alice/runs/best")["recording"], base64(next.game.recording));
    // A removed run can no longer be watched by its id, while its owner still finds it under
    // decidedRuns below.
    EXPECT_EQ(HttpClient(port()).send("GET", "/runs/" + best.ticket.run).status, 404);
    const auto own = Json::parse(alice.send("GET", "/users/alice/profile").body);
    EXPECT_EQ(own["verifiedBest"]["score"], next.game.score);
    ASSERT_EQ(own["decidedRuns"].size(), 1U) << own;
    EXPECT_EQ(own["decidedRuns"][0]["state"], "removed");
    EXPECT_EQ(own["decidedRuns"][0]["reason"], "cheat");
    EXPECT_EQ(admin({"runs", "remove", best.ticket.run, "--reason", "again"}).status, 1);

    // The last public run removed: off the board altogether.
    ASSERT_EQ(admin({"runs", "remove", next.ticket.run, "--reason", "cheat"}).status, 0);
    EXPECT_TRUE(eventually([&] { return board_is(Json::array()); }));
    // Indexing a temporary JSON object with an absent key gives null, so this holds whether the
    // answer carries a null rank or no rank at all.
    EXPECT_EQ(get("/users/alice/rank")["rank"], nullptr);
    EXPECT_TRUE(eventually([&] { return week_rows() == Json::array(); }));
    EXPECT_EQ(get("/users/alice/rank?board=week")["rank"], nullptr);
}

TEST_P(Moderation, AHiddenPlayerLeavesTheBoardRanksAndSharesAndComesBack) {
    auto alice = signed_up("alice");
    auto bob = signed_up("bob");
    const auto alices = posted_game(alice, "alice");
    const auto bobs = posted_game(bob, "bob");
    ASSERT_EQ(get("/users").size(), 2U);
    ASSERT_EQ(bob.send("PUT", "/users/bob/following/alice").status, 204);
    // Builds the expected rows, highest score first. With bob at 500, alice at 700 comes before
    // him and alice at 300 after him; a tie puts alice first. Her score is a parameter because a
    // later game may raise it.
    const auto both = [&](std::uint32_t alice_score) {
        return alice_score >= bobs.game.score
                   ? Json::array({{"alice", alice_score}, {"bob", bobs.game.score}})
                   : Json::array({{"bob", bobs.game.score}, {"alice", alice_score}});
    };
    const Json bob_alone = Json::array({{"bob", bobs.game.score}});
    ASSERT_EQ(week_rows(), both(alices.game.score));
    ASSERT_EQ(rows_of(bob, "/boards/following"), both(alices.game.score));
    // An ended week's standings, read once and kept by the server.
    const auto last_week =
        "/boards/week/" +
        clock::week_label(clock::week_start(clock::unix_seconds()) - clock::week_seconds);
    // Written straight into the table because a game posted now counts for the current week. It
    // has to happen before the first read of that week, whose standings the server then keeps. The
    // week_start value is this week's start less one week, matching the label in the path.
    database_->execute(
        "INSERT INTO weekly_bests (week_start, user_id, score, recorded_at) SELECT " +
        std::to_string(clock::week_start(clock::unix_seconds()) - clock::week_seconds) +
        ", id, 40, '2026-01-01T00:00:00Z' FROM users WHERE username = 'alice'");
    ASSERT_EQ(rows_of(bob, last_week), Json::array({{"alice", 40}}));
    const auto shares = get("/achievements/stats");
    ASSERT_EQ(shares["players"], 2);

    // Signed up as "alice" and hidden as "Alice": the tool finds a player whatever the case of the
    // name.
    ASSERT_EQ(admin({"player", "hide", "Alice", "--reason", "abusive name"}).status, 0);
    EXPECT_TRUE(eventually([&] {
        return board_is(Json::array({{{"username", "bob"}, {"topScore", bobs.game.score}}}));
    }));
    EXPECT_EQ(get("/users/alice/rank")["rank"], nullptr);
    EXPECT_EQ(get("/users/bob/rank")["rank"], 1);
    // Off every board: this week's, and the board of whoever follows them.
    EXPECT_TRUE(eventually([&] { return week_rows() == bob_alone; }));
    EXPECT_EQ(rows_of(bob, "/boards/following"), bob_alone);
    EXPECT_EQ(rows_of(bob, "/boards/following?board=week"), bob_alone);
    // The kept standings of the ended week must lose her too, though they had already been read
    // with her in them.
    EXPECT_EQ(rows_of(bob, last_week), Json::array());
    EXPECT_EQ(get("/users/alice/rank?board=week")["rank"], nullptr);
    EXPECT_TRUE(eventually([&] { return get("/achievements/stats")["players"] == 1; }));
    EXPECT_EQ(get("/users/alice/profile")["hidden"], true);
    EXPECT_EQ(get("/users/alice/profile")["rank"], nullptr);
    // The public profile says that she is hidden; the reason is read with her own session.
    const auto own = Json::parse(alice.send("GET", "/users/alice/profile").body);
    EXPECT_EQ(own["hiddenReason"], "abusive name");
    // Still plays: a game of a hidden player is verified and kept, and shows nowhere, not even in
    // the shares of what it earns.
    const auto next_ticket = take_ticket(alice, "alice");
    ASSERT_EQ(
        alice.send("POST", "/users/alice/achievements/1", Json{{"run", next_ticket.run}}.dump())
            .status,
        201);
    // The achievement was accepted with 201 just above, yet its count stays at zero while she is
    // hidden.
    EXPECT_EQ(get("/achievements/stats")["achievements"][0]["players"], 0);
    const auto another = posted_game(alice, "alice");
    EXPECT_EQ(get("/users").size(), 1U);
    EXPECT_EQ(get("/users/alice/rank")["rank"], nullptr);
    EXPECT_EQ(week_rows(), bob_alone);
    EXPECT_EQ(admin({"player", "hide", "alice", "--reason", "twice"}).status, 1);

    ASSERT_EQ(admin({"player", "unhide", "alice"}).status, 0);
    // The game posted while hidden counts from now on, so the expected best is the higher of the
    // two.
    const auto alice_best = std::max(alices.game.score, another.game.score);
    EXPECT_TRUE(eventually([&] {
        const auto board = get("/users");
        // Both conditions are polled together, so the test does not assume whether the board or
        // the rank changes first.
        return board.size() == 2U && get("/users/alice/rank")["topScore"] == alice_best;
    }));
    // Back on this week's board with the week's best, the games played while hidden included.
    EXPECT_TRUE(eventually([&] { return week_rows() == both(alice_best); }));
    EXPECT_EQ(rows_of(bob, "/boards/following"), both(alice_best));
    EXPECT_EQ(rows_of(bob, "/boards/following?board=week"), both(alice_best));
    EXPECT_EQ(rows_of(bob, last_week), Json::array({{"alice", 40}}));
    EXPECT_TRUE(eventually([&] {
        const auto back = get("/achievements/stats");
        // The achievement earned while hidden is counted now, which takes its players from 0 to 1.
        return back["players"] == 2 && back["achievements"][0]["players"] == 1;
    }));
    EXPECT_EQ(get("/users/alice/profile")["hidden"], false);
    EXPECT_EQ(admin({"player", "unhide", "alice"}).status, 1);

    const auto record = admin_json({"audit", "list"});
    // Oldest first, and two entries only: the repeated hide and the repeated unhide were refused
    // and not recorded.
    ASSERT_EQ(record.size(), 2U) << record;
    EXPECT_EQ(record[0]["action"], "hide");
    EXPECT_EQ(record[0]["reason"], "abusive name");
    EXPECT_EQ(record[1]["action"], "unhide");
    for (const auto& action : record) EXPECT_EQ(action["actor"], "mod-ann");
    EXPECT_EQ(admin_json({"audit", "list", "--since", "2999-01-01"}), Json::array());
    EXPECT_EQ(admin_json({"audit", "list", "--since", "2000-01-01"}), record);
}

TEST_P(Moderation, BadUsageAndUnknownIdsAnswerAsDocumented) {
    // Bob exists and is not hidden, so unhiding him below fails for that reason and not for an
    // unknown name.
    signed_up("bob");
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // Status 2 means that the command line was wrong, 1 that a well-formed command was refused, 0
    // success. As admin adds its own options, the trailing "--reason" is followed by "--database",
    // not by the end of the line, and must still be refused. A rejection without a reason gives 2
    // even for an unknown run.
    const std::vector<Case> cases{
        {{}, 2},
        {{"review"}, 2},
        {{"review", "frob"}, 2},
        {{"review", "reject", "some-run"}, 2},
        {{"review", "list", "--reason", "x"}, 2},
        {{"runs", "remove", "some-run"}, 2},
        {{"player", "hide", "bob"}, 2},
        {{"audit", "list", "--since", "yesterday"}, 2},
        {{"review", "list", "--bogus"}, 2},
        {{"review", "list", "--reason"}, 2},
        {{"review", "approve", "no-such-run"}, 1},
        {{"review", "reject", "no-such-run", "--reason", "x"}, 1},
        {{"runs", "remove", "no-such-run", "--reason", "x"}, 1},
        {{"runs", "list", "ghost"}, 1},
        {{"player", "hide", "ghost", "--reason", "x"}, 1},
        {{"player", "unhide", "bob"}, 1},
        {{"--help"}, 0},
        {{"review", "list"}, 0},
    };
    for (const auto& test : cases) {
        std::string shown;
        for (const auto& word : test.arguments) shown += word + " ";
        const auto answer = admin(test.arguments);
        EXPECT_EQ(answer.status, test.status) << shown << answer.errors;
        if (test.status != 0) {
            EXPECT_FALSE(answer.errors.empty()) << shown;
        }
    }
    EXPECT_EQ(admin_json({"audit", "list"}), Json::array()) << "refusals record nothing";
}

// TEST_P cases run only once their suite is instantiated; this line does it for all those above.
HEXBUSTER_ON_EVERY_BACKEND(Moderation);

}  // namespace
}  // namespace hexbuster::testing
