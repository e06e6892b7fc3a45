// Runs a person played, against a real server: a game must fit the clock between its ticket and
// its posts, one player plays one game at a time, the recording must hold what the page vouched
// for while playing, and a run whose pace or hands are beyond a person is held from the public
// views. Games are made to fit the clock by moving their times back in the database
// (support/played_run.hpp: pace).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "replay/recording.hpp"
#include "support/account_bodies.hpp"
#include "support/http_client.hpp"
#include "support/played_run.hpp"
#include "support/running_server.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;
using game_testing::PlayerKind;

// Whole Unix seconds, the unit of started_at and of the runs table's issued_at; checkpoint
// arrivals are in milliseconds.
std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// `speed` is game time over wall time: 2 makes checkpoints arrive in half the time the game needs,
// 0.5 in twice that time. Fields not set here keep the defaults of Pacing.
Pacing starting(std::int64_t at, double speed = 1) {
    Pacing pacing;
    pacing.started_at = at;
    pacing.speed = speed;
    return pacing;
}

Pacing at_speed(double speed) {
    Pacing pacing;
    pacing.speed = speed;
    return pacing;
}

// Limits how many of the game's checkpoints are sent: 0 stands for a game played without a
// connection, 3 for one whose connection dropped early.
Pacing sending(std::size_t checkpoints) {
    Pacing pacing;
    pacing.checkpoints_sent = checkpoints;
    return pacing;
}

// Takes an unsigned length, so the cases with a negative or fractional one write their JSON by
// hand.
std::string checkpoint_body(std::size_t length, const std::string& sha256) {
    return Json{{"length", length}, {"sha256", sha256}}.dump();
}

// One byte into the recording's last token of two bytes or more: never a length the page can
// send, and past every checkpoint the page sent before that token.
std::size_t inside_its_last_wide_token(const std::vector<std::uint8_t>& recording) {
    auto opened = replay::RecordingReader::open(recording);
    // If the recording cannot be opened, std::get throws and the test fails here.
    auto& reader = std::get<replay::RecordingReader>(opened);
    replay::Frame frame;
    // The first token begins right after the header, so that is the first boundary to measure
    // from.
    std::size_t previous = replay::header_size;
    std::optional<std::size_t> inside;
    while (reader.next(frame) == replay::RecordingReader::Next::Frame) {
        const auto boundary = reader.frame_boundary();
        // A token can cover several frames; those that do not end one give no boundary.
        if (!boundary) continue;
        // With the previous boundary at 40 and this one at 43 the token has 3 bytes and the result
        // is 41. A next boundary at 44 is a token of one byte, which has no inside, so 41 stays.
        // Later wide tokens overwrite earlier ones, which leaves the last.
        if (*boundary > previous + 1) inside = previous + 1;
        previous = *boundary;
    }
    // ADD_FAILURE marks the test as failed but does not return, so a value is still needed below.
    if (!inside) ADD_FAILURE() << "no token of two bytes or more";
    return inside.value_or(previous);
}

// Helpers for a player's requests and for snapshots of what the server shows. A test takes a
// snapshot, makes a post that must have no effect, and compares the two as plain strings.
class PlayedLive : public RunningServer {
  protected:
    // The returned client carries the session of the new account. EXPECT is used because ASSERT
    // works only in functions that return void.
    HttpClient signed_up(const std::string& name) {
        HttpClient client(port());
        EXPECT_EQ(client.send("POST", "/user/signin", sign_up_body(name)).status, 201);
        return client;
    }

    // The score goes into the path and the proof into the body: the run's id with the whole
    // recording.
    HttpReply post_score(HttpClient& client, const std::string& name, const Ticket& ticket,
                         const game_testing::PlayedGame& game) {
        return client.send("POST", "/users/" + name + "/score/" + std::to_string(game.score),
                           proof(ticket.run, game.recording));
    }

    // Sends the body as given, so that a test can also send a checkpoint that does not match the
    // game.
    HttpReply post_checkpoint(HttpClient& client, const std::string& name, const std::string& run,
                              const std::string& body) {
        return client.send("POST", "/users/" + name + "/runs/" + run + "/checkpoints", body);
    }

    // What the public sees of a player's scores: the board, the rank, the best run, the
    // achievement shares.
    std::string scores_shown(const std::string& name) {
        // Asks without a session, so nothing that is shown to the owner alone gets in. From the
        // profile only the best and the rank are taken: gamesPlayed, for one, grows with each
        // ticket and would make snapshots differ without any score.
        HttpClient anyone(port());
        const auto profile = Json::parse(anyone.send("GET", "/users/" + name + "/profile").body);
        return anyone.send("GET", "/users").body +
               anyone.send("GET", "/users/" + name + "/rank").body +
               anyone.send("GET", "/users/" + name + "/runs/best").body +
               profile["verifiedBest"].dump() + profile["rank"].dump() +
               anyone.send("GET", "/achievements/stats").body;
    }

    // All a refused post must leave as it was: the scores shown and the achievements earned.
    std::string records(const std::string& name) {
        return scores_shown(name) +
               HttpClient(port()).send("GET", "/users/" + name + "/achievements").body;
    }

    // The game's achievements beyond the first, as the page posts them while playing.
    void post_achievements(HttpClient& client, const std::string& name, const Ticket& ticket,
                           const game_testing::PlayedGame& game) {
        // Id 1 is posted too, with the run as its only proof; the others need the recording. 409
        // is accepted because a player's second run can reach achievements the first has already
        // earned.
        for (const int id : game.achievements) {
            const auto body =
                id == 1 ? Json{{"run", ticket.run}}.dump() : proof(ticket.run, game.recording);
            const auto status =
                client.send("POST", "/users/" + name + "/achievements/" + std::to_string(id), body)
                    .status;
            EXPECT_TRUE(status == 201 || status == 409) << "achievement " << id << ": " << status;
        }
    }

    Json stats() { return Json::parse(HttpClient(port()).send("GET", "/achievements/stats").body); }
};

TEST_P(PlayedLive, AGameFasterThanTheClockIsRefusedAndTheRunNotSpent) {
    auto alice = signed_up("alice");
    const auto before = records("alice");

    // Played offline (or simulated) and posted whole as soon as its ticket was taken.
    const auto offline = take_ticket(alice, "alice");
    // The game is played from the ticket's own seed, in far less time than its steps would take on
    // a real clock.
    const auto game = play(offline.seed);
    ASSERT_TRUE(game.ended);
    const auto at_once = post_score(alice, "alice", offline, game);
    EXPECT_EQ(at_once.status, 422) << at_once.body;
    EXPECT_NE(Json::parse(at_once.body)["error"].get<std::string>().find("played live"),
              std::string::npos)
        << at_once.body;
    // An achievement reached later in the game than the ticket's age allows (this player's
    // every game reaches one beyond the first).
    const auto quick = take_ticket(alice, "alice");
    const auto quick_game = play(quick.seed, 2'000'000, PlayerKind::FramePerfect);
    int reached = 0;
    // Ends up with the last listed id above 1, or 0 if there is none, which the assertion below
    // rules out. Id 1 would not do, since it is posted without a recording.
    for (const int id : quick_game.achievements) reached = id > 1 ? id : reached;
    ASSERT_GT(reached, 1);
    EXPECT_EQ(alice
                  .send("POST", "/users/alice/achievements/" + std::to_string(reached),
                        proof(quick.run, quick_game.recording))
                  .status,
              422);
    EXPECT_EQ(records("alice"), before);

    // Checkpoints that arrived sooner than their game time could have been played.
    const auto ahead = take_ticket(alice, "alice");
    const auto fast = play(ahead.seed);
    // The ticket is put 100'000 s back, more than a day, so its age leaves ample time for the
    // game. What remains wrong is the pace of the checkpoints, twice as fast as the game can be
    // played.
    pace(alice, *database_, "alice", ahead, fast, starting(now() - 100'000, 2));
    const auto sped_up = post_score(alice, "alice", ahead, fast);
    EXPECT_EQ(sped_up.status, 422) << sped_up.body;
    EXPECT_EQ(records("alice"), before);

    // The first run was not spent: played on the clock, it counts.
    pace(alice, *database_, "alice", offline, game);
    // The same ticket and recording as in the first refused post; only the times in the database
    // have changed.
    const auto live = post_score(alice, "alice", offline, game);
    EXPECT_EQ(live.status, 200) << live.body;
    // An empty list means the run counts publicly at once.
    EXPECT_EQ(Json::parse(live.body)["held"], Json::array());
}

TEST_P(PlayedLive, OnePlayerPlaysOneGameAtATime) {
    auto alice = signed_up("alice");
    // About 14 hours back, which leaves room for the games to follow each other and still end
    // before now.
    const auto start = now() - 50'000;
    const auto first = take_ticket(alice, "alice");
    const auto first_game = play(first.seed);
    pace(alice, *database_, "alice", first, first_game, starting(start));
    ASSERT_EQ(post_score(alice, "alice", first, first_game).status, 200);
    // Taken after the first score, so the comparison below shows that the refused game did not
    // alter it.
    const auto before = records("alice");

    // Started 5 s after the first: both games ran at once.
    const auto second = take_ticket(alice, "alice");
    const auto second_game = play(second.seed);
    pace(alice, *database_, "alice", second, second_game, starting(start + 5));
    const auto at_once = post_score(alice, "alice", second, second_game);
    EXPECT_EQ(at_once.status, 422) << at_once.body;
    EXPECT_EQ(records("alice"), before);

    // Its ticket taken 2 s before the first game's end: a clock's rounding, not two games.
    const auto third = take_ticket(alice, "alice");
    const auto third_game = play(third.seed);
    // The game runs 60 steps a second: 6000 steps last 100 s, so the third ticket would be dated
    // 98 s after the start, an overlap of 2 s that is tolerated.
    const auto first_end = start + static_cast<std::int64_t>(first_game.steps / 60);
    pace(alice, *database_, "alice", third, third_game, starting(first_end - 2));
    const auto right_after = post_score(alice, "alice", third, third_game);
    EXPECT_EQ(right_after.status, 200) << right_after.body;

    // The second run was not spent: moved back a day (ticket and checkpoints alike), it counts.
    database_->execute(
        "UPDATE checkpoints SET arrived_at_ms = arrived_at_ms - 86400000 WHERE "
        "run_id = '" +
        second.run +
        "'; UPDATE runs SET issued_at = issued_at - "
        "86400 WHERE run_id = '" +
        second.run + "'");
    EXPECT_EQ(post_score(alice, "alice", second, second_game).status, 200);
}

TEST_P(PlayedLive, ARecordingThatDiffersFromItsCheckpointsIsRefused) {
    auto alice = signed_up("alice");
    struct Case {
        const char* what;
        // The last checkpoint the page sent, after the game's own.
        std::function<std::string(const game_testing::PlayedGame&)> last;
    };
    // The first case has an acceptable length with a digest that is not the prefix's. The other
    // two carry the true digest of their prefix, so their length alone is the reason for the
    // refusal.
    const std::vector<Case> cases{
        // The whole game's frames: longer than every checkpoint the page sent (each stops before
        // the token still growing), whatever the seed.
        {"a prefix with another digest",
         [](const game_testing::PlayedGame& game) {
             return checkpoint_body(game.recording.size() - replay::checksum_size,
                                    std::string(64, '0'));
         }},
        {"a length inside a frame",
         [](const game_testing::PlayedGame& game) {
             const auto length = inside_its_last_wide_token(game.recording);
             return checkpoint_body(length, prefix_sha256(game.recording, length));
         }},
        {"a length reaching into the checksum",
         [](const game_testing::PlayedGame& game) {
             const auto length = game.recording.size() - 2;
             return checkpoint_body(length, prefix_sha256(game.recording, length));
         }},
    };
    for (const auto& test : cases) {
        const auto ticket = take_ticket(alice, "alice");
        auto game = play(ticket.seed);
        // The page's checkpoints stop before the game's last wide token, whatever the seed: each
        // case's last checkpoint lies past them (a shorter one answers 409, not what is tested).
        const auto last_wide = inside_its_last_wide_token(game.recording) - 1;
        std::erase_if(game.checkpoints, [last_wide](const auto& checkpoint) {
            return checkpoint.length > last_wide;
        });
        // Sends the remaining checkpoints and moves them back in time, so that the extra one below
        // does not come too soon after them.
        pace(alice, *database_, "alice", ticket, game);
        const auto before = records("alice");
        // The false checkpoint is accepted: it holds just a length and a digest, and there is no
        // recording yet to compare them with. The contradiction shows when the score is posted.
        ASSERT_EQ(post_checkpoint(alice, "alice", ticket.run, test.last(game)).status, 204)
            << test.what;
        const auto reply = post_score(alice, "alice", ticket, game);
        EXPECT_EQ(reply.status, 422) << test.what << ": " << reply.body;
        EXPECT_EQ(records("alice"), before) << test.what;
    }
}

TEST_P(PlayedLive, APlayerTakesAtMostTenTicketsAMinute) {
    auto alice = signed_up("alice");
    for (int ticket = 0; ticket < 10; ++ticket) take_ticket(alice, "alice");
    // The eleventh ticket within the minute. Its answer must say how long to wait, between 1 and
    // 60 seconds.
    const auto refused = alice.send("POST", "/users/alice/runs");
    EXPECT_EQ(refused.status, 429) << refused.body;
    ASSERT_TRUE(refused.headers.contains("retry-after"));
    const auto wait = std::stoi(refused.headers.at("retry-after"));
    EXPECT_TRUE(wait >= 1 && wait <= 60) << wait;
    EXPECT_TRUE(Json::parse(refused.body)["error"].is_string());
    EXPECT_EQ(Json::parse(alice.send("GET", "/users/alice/profile").body)["gamesPlayed"], 10)
        << "a refused ticket is no game played";
    // Makes the ten tickets a minute older, which takes them out of the window, so the next one is
    // granted.
    age_tickets(*database_, "alice", 60);
    take_ticket(alice, "alice");

    // Taken all at once, the database counts each: exactly ten.
    auto bob = signed_up("bob");
    // Counted from 20 threads at once, hence atomic. Any status besides 201 and 429 would leave
    // one of the two sums below 10.
    std::atomic<int> taken = 0;
    std::atomic<int> throttled = 0;
    std::vector<std::thread> pages;
    pages.reserve(20);
    for (int page = 0; page < 20; ++page) {
        pages.emplace_back([&] {
            // Each thread works on its own copy of the client, which shares bob's session but not
            // the object.
            HttpClient same = bob;
            const auto status = same.send("POST", "/users/bob/runs").status;
            if (status == 201) ++taken;
            if (status == 429) ++throttled;
        });
    }
    // The counters may be read only after all threads have finished.
    for (auto& page : pages) page.join();
    EXPECT_EQ(taken, 10);
    EXPECT_EQ(throttled, 10);
}

TEST_P(PlayedLive, TheCheckpointRouteAnswersEveryCase) {
    auto alice = signed_up("alice");
    auto bob = signed_up("bob");
    HttpClient anonymous(port());
    const auto ticket = take_ticket(alice, "alice");
    // A run that exists but belongs to someone else, for the case where alice names it under her
    // own path.
    const auto bobs = take_ticket(bob, "bob");
    const std::string digest(64, 'a');
    const auto path = "/users/alice/runs/" + ticket.run + "/checkpoints";

    // The clients are borrowed by pointer and outlive the steps.
    struct Step {
        const char* what;
        HttpClient* client;
        std::string target;
        std::string body;
        int status;
    };
    // The order matters. The refused steps come first and must store nothing, so that "the first"
    // finds an empty run. The last two depend on its length of 100: an equal length gives 409 even
    // though it comes at once, and 200 passes that check and meets the 2 s limit. Bob's run
    // answers 404 just like an unknown one.
    const std::vector<Step> steps{
        {"no session", &anonymous, path, checkpoint_body(100, digest), 401},
        {"another player's name", &bob, path, checkpoint_body(100, digest), 403},
        {"not JSON", &alice, path, "length=100", 400},
        {"no digest", &alice, path, R"({"length":100})", 400},
        {"a digest in capitals", &alice, path, checkpoint_body(100, std::string(64, 'A')), 400},
        {"a short digest", &alice, path, checkpoint_body(100, std::string(63, 'a')), 400},
        {"a fractional length", &alice, path, R"({"length":100.5,"sha256":")" + digest + "\"}",
         400},
        {"a negative length", &alice, path, R"({"length":-1,"sha256":")" + digest + "\"}", 400},
        {"a length of 0", &alice, path, checkpoint_body(0, digest), 400},
        {"a length beyond any recording", &alice, path, checkpoint_body(2 << 20, digest), 400},
        {"a body beyond 256 bytes", &alice, path,
         R"({"length":100,"sha256":")" + digest + R"(","pad":")" + std::string(200, ' ') + "\"}",
         413},
        {"an unknown run", &alice, "/users/alice/runs/no-such-run/checkpoints",
         checkpoint_body(100, digest), 404},
        {"another player's run", &alice, "/users/alice/runs/" + bobs.run + "/checkpoints",
         checkpoint_body(100, digest), 404},
        {"the first", &alice, path, checkpoint_body(100, digest), 204},
        {"no longer than the previous", &alice, path, checkpoint_body(100, digest), 409},
        {"longer, but within 2 s", &alice, path, checkpoint_body(200, digest), 429},
    };
    for (const auto& step : steps) {
        const auto reply = step.client->send("POST", step.target, step.body);
        EXPECT_EQ(reply.status, step.status) << step.what << ": " << reply.body;
        if (reply.status != 204) {
            EXPECT_TRUE(Json::parse(reply.body, nullptr, false)["error"].is_string()) << step.what;
        }
        // The wait is the rest of the 2 s in whole seconds, so 1 or 2 depending on how much time
        // has passed.
        if (reply.status == 429) {
            const auto wait = std::stoi(reply.headers.at("retry-after"));
            EXPECT_TRUE(wait == 1 || wait == 2) << step.what << ": " << wait;
        }
    }

    // A run takes 1,024 checkpoints, then no more.
    database_->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1023) INSERT "
        "INTO checkpoints (run_id, length, sha256, arrived_at_ms) SELECT '" +
        ticket.run + "', 100 + i, '" + digest + "', 0 FROM n");
    // 5000 is longer than any stored length, so the refusal is not the 409 for a checkpoint that
    // fails to grow.
    const auto full = alice.send("POST", path, checkpoint_body(5000, digest));
    EXPECT_EQ(full.status, 429) << full.body;
    EXPECT_TRUE(full.headers.contains("retry-after"));

    // A scored run takes none.
    const auto scored = take_ticket(alice, "alice");
    const auto game = play(scored.seed);
    pace(alice, *database_, "alice", scored, game);
    // The score must be accepted first: it is what closes the run to the checkpoint posted next.
    ASSERT_EQ(post_score(alice, "alice", scored, game).status, 200);
    EXPECT_EQ(post_checkpoint(alice, "alice", scored.run,
                              checkpoint_body(game.recording.size() - 4, digest))
                  .status,
              422);
}

TEST_P(PlayedLive, ARunBeyondWhatAPersonShowsIsHeldForItsReason) {
    // What is played and how it is sent, with the hold codes expected in the answer; an empty
    // `held` means the run is public.
    struct Case {
        const char* player;
        PlayerKind kind;
        Pacing pacing;
        std::vector<std::string> held;
    };
    // Each held row departs from "steady" in one respect: the speed, the number of checkpoints
    // sent, or the kind of player. "scripted" keeps the normal pace, so its hold comes from the
    // play itself.
    const std::vector<Case> cases{
        {"steady", PlayerKind::HumanLimited, {}, {}},
        {"slowed", PlayerKind::HumanLimited, at_speed(0.5), {"slow_motion"}},
        {"dropped", PlayerKind::HumanLimited, sending(3), {"unpaced"}},
        {"offline", PlayerKind::HumanLimited, sending(0), {"unpaced"}},
        {"scripted", PlayerKind::FramePerfect, {}, {"signals"}},
    };
    for (const auto& test : cases) {
        // A new account for each case, so no game overlaps another of the same player and no
        // earlier score hides the effect of a hold.
        auto client = signed_up(test.player);
        const auto ticket = take_ticket(client, test.player);
        const auto game = play(ticket.seed, 2'000'000, test.kind);
        pace(client, *database_, test.player, ticket, game, test.pacing);
        const auto reply = post_score(client, test.player, ticket, game);
        // A held run is not refused: the post succeeds and the answer names the reasons.
        ASSERT_EQ(reply.status, 200) << test.player << ": " << reply.body;
        const auto answer = Json::parse(reply.body);
        std::vector<std::string> codes;
        for (const auto& reason : answer["held"]) {
            codes.push_back(reason["code"]);
            EXPECT_FALSE(reason["detail"].get<std::string>().empty()) << test.player;
        }
        EXPECT_EQ(codes, test.held) << test.player << ": " << reply.body;
        // With no earlier public run the top score stays 0 when the only run is held.
        EXPECT_EQ(answer["topScore"], test.held.empty() ? game.score : 0) << test.player;
    }
    const auto board = Json::parse(HttpClient(port()).send("GET", "/users").body);
    // All five players posted a score, yet the board lists just the one whose run was not held.
    EXPECT_EQ(board.size(), 1U) << board;
    EXPECT_EQ(board[0]["username"], "steady") << board;
}

TEST_P(PlayedLive, AHeldRunStaysOutOfThePublicViewsUntilAPublicRunReachesItsAchievements) {
    auto alice = signed_up("alice");
    // Taken before any game, so the comparison after the held run shows that the public views look
    // as if nothing had been played.
    const auto before = scores_shown("alice");
    const auto slowed = take_ticket(alice, "alice");
    const auto game = play(slowed.seed);
    pace(alice, *database_, "alice", slowed, game, at_speed(0.5));
    // Posted before the score, as during a game. At that point nothing is held yet, so the shares
    // count the player, which the next check confirms.
    post_achievements(alice, "alice", slowed, game);
    const auto shares_while_playing = stats();
    EXPECT_EQ(shares_while_playing["achievements"][0]["players"], 1);

    // This post decides that the run is held, and takes the player out of the shares again.
    const auto held = post_score(alice, "alice", slowed, game);
    ASSERT_EQ(held.status, 200) << held.body;
    EXPECT_EQ(Json::parse(held.body)["held"][0]["code"], "slow_motion") << held.body;
    EXPECT_EQ(scores_shown("alice"), before) << "board, rank, best run, profile and shares";
    // The same run posted a second time must not add another held run or change the verdict.
    const auto again = post_score(alice, "alice", slowed, game);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, held.body) << "a retry answers the same";

    // The owner sees the run under review; nobody else does.
    const auto own = Json::parse(alice.send("GET", "/users/alice/profile").body);
    // Stops on failure because the first element is read next.
    ASSERT_EQ(own["heldRuns"].size(), 1U) << own;
    EXPECT_EQ(own["heldRuns"][0]["score"], game.score);
    EXPECT_EQ(own["heldRuns"][0]["held"], Json::parse(held.body)["held"]);
    EXPECT_TRUE(own["heldRuns"][0]["date"].is_string());
    EXPECT_TRUE(own["verifiedBest"].is_null());
    // Bob has a session of his own, so this shows that being signed in is not enough: the field is
    // missing for everyone but the owner.
    auto bob = signed_up("bob");
    EXPECT_FALSE(Json::parse(bob.send("GET", "/users/alice/profile").body).contains("heldRuns"));
    // A new server process has to work the shares out from what is stored, so a count corrected in
    // memory alone would show here.
    restart();
    EXPECT_EQ(stats()["achievements"][0]["players"], 0) << "the shares are the database's too";

    // A public run that reaches the same achievements brings them back.
    HttpClient again_alice(port());
    again_alice.session_cookie = alice.session_cookie;
    const auto steady = take_ticket(again_alice, "alice");
    const auto public_game = play(steady.seed);
    pace(again_alice, *database_, "alice", steady, public_game);
    post_achievements(again_alice, "alice", steady, public_game);
    // The achievement was earned with the held run, so posting it again does not count the player.
    // The share comes back only when the public run's score is accepted.
    EXPECT_EQ(stats()["achievements"][0]["players"], 0) << "already earned: not counted twice";
    const auto counted = post_score(again_alice, "alice", steady, public_game);
    ASSERT_EQ(counted.status, 200) << counted.body;
    EXPECT_EQ(Json::parse(counted.body)["held"], Json::array());
    const auto shares = stats();
    // Ids start at 1 and the list at 0. An achievement that only the held run reached must still
    // show 0 players, so the public game's own list decides what to expect.
    for (int id = 1; id <= 7; ++id) {
        const bool reached =
            std::find(public_game.achievements.begin(), public_game.achievements.end(), id) !=
            public_game.achievements.end();
        EXPECT_EQ(shares["achievements"][id - 1]["players"], reached ? 1 : 0) << "id " << id;
    }
    EXPECT_EQ(Json::parse(HttpClient(port()).send("GET", "/users").body)[0]["topScore"],
              public_game.score);
    // The public run does not clear the held one: the owner still sees it listed.
    EXPECT_EQ(Json::parse(again_alice.send("GET", "/users/alice/profile").body)["heldRuns"].size(),
              1U);
}

// Runs the tests above for each of the database backends; without an instantiation the TEST_P
// bodies would not run.
HEXBUSTER_ON_EVERY_BACKEND(PlayedLive);

}  // namespace
}  // namespace hexbuster::testing
