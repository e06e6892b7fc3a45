// User names and e-mail addresses that look alike, the migration that gave names their
// uniqueness key, and the cached leaderboard of verified scores, on each database.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/account_bodies.hpp"
#include "support/http_client.hpp"
#include "support/played_run.hpp"
#include "support/running_server.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

struct SignUpCase {
    const char* name;
    std::string username;
    // A std::string and not a const char*, so that a value can hold a NUL: the row built with the
    // length 21 would otherwise end after "keep".
    std::string email;
    int status;
};

// Rows run in order against one server that already holds alice and José, and a row with 201 adds
// an account: carol stays free through her refused addresses until the one of 254 bytes (242 + 12
// for @example.org) is accepted. A full-width a (U+FF41) or an e with a combining accent comes to
// the same key as the plain or composed letter, 409; invisible characters are refused outright,
// 400. A literal is split after a hex escape where the next letter is a hex digit, which the
// escape would otherwise swallow.
const std::vector<SignUpCase> look_alikes{
    {"the same name again", "alice", "a@example.org", 409},
    {"another case", "ALICE", "a@example.org", 409},
    {"full-width letters", "\xEF\xBD\x81lice", "a@example.org", 409},
    {"decomposed accent", "Jose\xCC\x81", "a@example.org", 409},
    {"zero-width space", "alice\xE2\x80\x8B", "a@example.org", 400},
    {"byte order mark",
     "\xEF\xBB\xBF"
     "alice",
     "a@example.org", 400},
    {"right-to-left override",
     "\xE2\x80\xAE"
     "ecila",
     "a@example.org", 400},
    {"leading space", " alice", "a@example.org", 400},
    {"trailing space", "alice ", "a@example.org", 400},
    {"trailing no-break space", "alice\xC2\xA0", "a@example.org", 400},
    {"line separator", "al\xE2\x80\xA8ice", "a@example.org", 400},
    {"Hangul filler", "\xE3\x85\xA4", "a@example.org", 400},
    {"private use", "\xEE\x80\x80", "a@example.org", 400},
    {"a space inside is fine", "alice cooper", "a@example.org", 201},
    {"e-mail empty", "carol", "", 400},
    {"e-mail without @", "carol", "carol.example.org", 400},
    {"e-mail with NUL", "carol", std::string("keep\0LOST@example.org", 21), 400},
    {"e-mail with a control character", "carol", "carol\x01@example.org", 400},
    {"e-mail with a line break", "carol", "carol@example.org\nBcc: x", 400},
    {"e-mail of 255 bytes", "carol", std::string(243, 'c') + "@example.org", 400},
    {"e-mail of 254 bytes", "carol", std::string(242, 'c') + "@example.org", 201},
    {"e-mail among words", "dave", "write to dave@example.org please", 201},
};

class Accounts : public RunningServer {};

TEST_P(Accounts, LookAlikeNamesAndBadAddressesAreRefused) {
    HttpClient client(port());
    ASSERT_EQ(client.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    ASSERT_EQ(client.send("POST", "/user/signin", sign_up_body("Jos\xC3\xA9")).status, 201);
    for (const auto& test : look_alikes) {
        const auto reply =
            client.send("POST", "/user/signin", sign_up_body(test.username, test.email));
        EXPECT_EQ(reply.status, test.status) << test.name << ": " << reply.body;
        if (test.status != 201) {
            EXPECT_TRUE(Json::parse(reply.body)["error"].is_string()) << test.name;
        }
    }
    // The board lists only ranked players: rank every account, as a verified game would.
    database_->execute("UPDATE users SET verified_score = 0");
    // The scores were written behind the server's back; it reads them into its cached board when
    // it starts.
    restart();
    const auto board = Json::parse(HttpClient(port()).send("GET", "/users").body);
    std::vector<std::string> names;
    for (const auto& user : board) names.push_back(user["username"]);
    // With equal scores the order is by name, in byte order: the capital J sorts before the small
    // letters. Five names, for the two first accounts and the three accepted rows, mean that no
    // refused row left an account behind.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Jos\xC3\xA9", "alice", "alice cooper", "carol", "dave"}))
        << "each shown as registered, composed";
}

TEST_P(Accounts, ANameLogsInWhateverItsCaseAndShowsAsRegistered) {
    HttpClient client(port());
    ASSERT_EQ(client.send("POST", "/user/signin", sign_up_body("Alice")).status, 201);
    for (const char* typed : {"Alice", "alice", "ALICE", "\xEF\xBC\xA1lice"}) {
        const auto reply = client.send("POST", "/user/login", login_body(typed));
        ASSERT_EQ(reply.status, 200) << typed;
        EXPECT_EQ(Json::parse(reply.body)["username"], "Alice") << typed;
    }
    // The path says alice although the account is registered as Alice, so a player's own paths are
    // matched by key as well.
    EXPECT_EQ(client.send("POST", "/users/alice/runs").status, 201) << "the same account";
    EXPECT_EQ(client.send("GET", "/users/ALICE/achievements").status, 200);
}

TEST_P(Accounts, NamesThatCollideOnceKeysExistAreKeptAndReported) {
    HttpClient client(port());
    ASSERT_EQ(client.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    // As an older server left them: accounts without keys, two of them one name apart in case.
    database_->execute(
        "UPDATE users SET username_key = NULL;"
        "INSERT INTO users (username, email, password_hash, created_at) SELECT 'ALICE', email, "
        "password_hash, created_at FROM users WHERE username = 'alice';"
        "INSERT INTO users (username, email, password_hash, created_at) SELECT 'bob', email, "
        "password_hash, created_at FROM users WHERE username = 'alice';"
        // Ranked, so that the board lists every account.
        "UPDATE users SET verified_score = 0;");
    // Starting up fills in the missing keys. The older row, alice, takes the key; ALICE, inserted
    // after it, keeps its account but is reported.
    restart();
    EXPECT_NE(server_->log().find("'ALICE' shares its key with the older 'alice'"),
              std::string::npos)
        << server_->log();

    HttpClient again(port());
    // An exact spelling goes before the key: ALICE finds its own account, while Alice, registered
    // nowhere, falls back to the key and finds alice. The copied password hash lets one password
    // open the three accounts.
    for (const auto& [typed, shown] : std::vector<std::pair<std::string, std::string>>{
             {"alice", "alice"}, {"ALICE", "ALICE"}, {"Alice", "alice"}, {"BOB", "bob"}}) {
        const auto reply = again.send("POST", "/user/login", login_body(typed));
        ASSERT_EQ(reply.status, 200) << typed;
        EXPECT_EQ(Json::parse(reply.body)["username"], shown) << typed;
    }
    EXPECT_EQ(again.send("POST", "/user/signin", sign_up_body("Bob")).status, 409);
    EXPECT_EQ(Json::parse(again.send("GET", "/users").body).size(), 3U) << "nothing deleted";
}

// Scores relative to the score of cat's verified game: ann, ben and cat before it (nullopt:
// unranked), and GET /users afterwards.
struct BoardCase {
    const char* what;
    // The three are offsets from cat's score, not scores: with a game of 500, ann = -1 stands for
    // 499. The game's score is known only once it has been played.
    std::optional<int> ann, ben, cat;
    std::vector<std::pair<std::string, int>> board;
};

// Writes the board as one text, such as "ben:502 ann:501 " with a space after each entry, so that
// one comparison covers names, scores, order and length.
std::string board_text(const Json& board) {
    std::string text;
    for (const auto& user : board)
        text += user["username"].get<std::string>() + ":" +
                std::to_string(user["topScore"].get<int>()) + " ";
    return text;
}

TEST_P(Accounts, TheCachedLeaderboardFollowsScoresBelowAtAndAboveItsLowestEntry) {
    for (const char* name : {"ann", "ben", "cat"})
        ASSERT_EQ(HttpClient(port()).send("POST", "/user/signin", sign_up_body(name)).status, 201);
    // The board holds two places, so the third of the players drops off. At a tie, ben has 2 and
    // ann and cat both 0: ann comes first by name and cat stays outside. In the row from outside
    // to the top, cat rises from -3 to 0, ann keeps -1 and ben at -2 is pushed out.
    const std::vector<BoardCase> cases{
        {"onto an empty board", {}, {}, {}, {{"cat", 0}}},
        {"below the lowest entry", 1, 2, {}, {{"ben", 2}, {"ann", 1}}},
        {"at it: ties go by name", 0, 2, {}, {{"ben", 2}, {"ann", 0}}},
        {"above it", -1, 2, {}, {{"ben", 2}, {"cat", 0}}},
        {"from outside to the top", -1, -2, -3, {{"cat", 0}, {"ann", -1}}},
        {"no new best: nothing changes", 1, {}, 3, {{"cat", 3}, {"ann", 1}}},
    };
    for (const auto& test : cases) {
        HttpClient player(port());
        ASSERT_EQ(player.send("POST", "/user/login", login_body("cat")).status, 200);
        const auto ticket = take_ticket(player, "cat");
        const auto game = play(ticket.seed);
        // The lowest offset used is -3, so a smaller score would put a negative number into the
        // table.
        ASSERT_TRUE(game.ended && game.score >= 3) << test.what << ": " << game.score;
        pace(player, *database_, "cat", ticket, game);
        const auto score = [&](std::optional<int> offset) {
            return offset ? std::to_string(static_cast<int>(game.score) + *offset) : "NULL";
        };
        // The board before cat's game, loaded by a server whose cached board holds two.
        std::string sql;
        for (const auto& [name, offset] :
             {std::pair{"ann", test.ann}, std::pair{"ben", test.ben}, std::pair{"cat", test.cat}}) {
            sql += "UPDATE users SET verified_score = " + score(offset) + " WHERE username = '" +
                   name + "';";
        }
        database_->execute(sql);
        // Stopped first, because assigning the new process directly would start it while the old
        // one still ran on the same database.
        server_.reset();
        server_ = std::make_unique<ServerProcess>(
            database_->url(), std::vector<std::string>{"--leaderboard-size", "2"});

        HttpClient cat(port());
        ASSERT_EQ(cat.send("POST", "/user/login", login_body("cat")).status, 200);
        const auto reply = cat.send("POST", "/users/cat/score/" + std::to_string(game.score),
                                    proof(ticket.run, game.recording));
        ASSERT_EQ(reply.status, 200) << test.what << ": " << reply.body;
        std::string expected;
        for (const auto& [name, offset] : test.board)
            expected += name + ":" + std::to_string(static_cast<int>(game.score) + offset) + " ";
        EXPECT_EQ(board_text(Json::parse(cat.send("GET", "/users").body)), expected) << test.what;
    }
}

HEXBUSTER_ON_EVERY_BACKEND(Accounts);

}  // namespace
}  // namespace hexbuster::testing
