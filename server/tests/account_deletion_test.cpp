// Deleting an account: asked with the password, it takes the player's data, sessions and place
// on the board with it, keeps the name from others for a while, and a recorded deletion is
// applied again to a restored backup.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/account_bodies.hpp"
#include "support/eventually.hpp"
#include "support/http_client.hpp"
#include "support/running_server.hpp"
#include "support/server_process.hpp"
#include "support/verified_game.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

std::string deletion(const std::string& password) {
    return Json{{"password", password}}.dump();
}

// Asks through a fresh client without a session, so this is the board a visitor sees. The
// comparison is exact: pass the name as it was registered, not in another case.
bool on_board(int port, const std::string& name) {
    for (const auto& user : Json::parse(HttpClient(port).send("GET", "/users").body))
        if (user["username"] == name) return true;
    return false;
}

std::uint64_t players(int port) {
    return Json::parse(HttpClient(port).send("GET", "/achievements/stats").body)["players"];
}

class AccountDeletion : public RunningServer {};

TEST_P(AccountDeletion, IsRefusedWithoutTheSessionAndPassword) {
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    struct Case {
        const char* what;
        bool signed_in;
        std::string body;
        int status;
    };
    // The second row is one letter short of the real password, and the third is valid JSON without
    // the field: a failed check of identity answers 401, an incomplete request 400.
    const Case refusals[] = {
        {"no session", false, deletion("secret-words"), 401},
        {"wrong password", true, deletion("secret-word"), 401},
        {"no password", true, "{}", 400},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        // The copy carries alice's session cookie and leaves her own client as it was, whatever a
        // reply does to the copy's cookie; the other branch has no session at all.
        HttpClient client = refusal.signed_in ? alice : HttpClient(port());
        EXPECT_EQ(client.send("POST", "/user/delete", refusal.body).status, refusal.status);
    }
    EXPECT_EQ(alice.send("GET", "/user/session").status, 200) << "nothing was deleted";
}

TEST_P(AccountDeletion, TakesThePlayersDataSessionsAndPlaceAndKeepsTheName) {
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    // Signing up alone does not put a player on the board; without a verified game the check of
    // her place before the deletion would fail.
    play_a_verified_game(alice, *database_, "alice");
    // A second session of the same account, opened by password, shows below that deletion also
    // ends sessions other than the one that asked for it.
    HttpClient phone(port());
    ASSERT_EQ(phone.send("POST", "/user/login", login_body("alice")).status, 200);
    HttpClient bob(port());
    ASSERT_EQ(bob.send("POST", "/user/signin", sign_up_body("bob")).status, 201);
    ASSERT_TRUE(on_board(port(), "alice"));
    ASSERT_EQ(players(port()), 2U);

    const auto reply = alice.send("POST", "/user/delete", deletion("secret-words"));
    ASSERT_EQ(reply.status, 204) << reply.body;
    // Max-Age=0 makes the browser drop the session cookie at once.
    EXPECT_NE(reply.headers.at("set-cookie").find("Max-Age=0"), std::string::npos);
    EXPECT_EQ(phone.send("GET", "/user/session").status, 401);
    EXPECT_EQ(HttpClient(port()).send("POST", "/user/login", login_body("alice")).status, 401);
    EXPECT_FALSE(on_board(port(), "alice"));
    EXPECT_EQ(players(port()), 1U);
    for (const auto* path : {"/users/alice/rank", "/users/alice/profile",
                             "/users/alice/achievements", "/users/alice/runs/best"})
        EXPECT_EQ(HttpClient(port()).send("GET", path).status, 404) << path;
    // The capital letter matters: Alice is a different spelling with the same key, so 409 shows
    // that the key is held back and not just the old spelling.
    EXPECT_EQ(HttpClient(port()).send("POST", "/user/signin", sign_up_body("Alice")).status, 409)
        << "the name (by its key) stays reserved";
    EXPECT_EQ(bob.send("GET", "/user/session").status, 200) << "another player stays";
}

TEST_P(AccountDeletion, ARecordedDeletionIsAppliedAgainToARestoredBackup) {
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    play_a_verified_game(alice, *database_, "alice");
    // As an operator puts the deletions made since back beside a restored backup.
    database_->execute(
        "INSERT INTO deleted_accounts (user_id, deleted_at) SELECT id, '2027-01-01T00:00:00Z' "
        "FROM users WHERE username = 'alice'");
    // The recorded deletion is picked up when the server starts. Until here the users table still
    // holds alice beside her row in deleted_accounts, as a restored backup would.
    restart();
    // The restarted server listens on another port, so a new client takes over the old cookie; 401
    // then means the session went with the account.
    HttpClient again(port());
    again.session_cookie = alice.session_cookie;
    EXPECT_EQ(again.send("GET", "/user/session").status, 401);
    EXPECT_FALSE(on_board(port(), "alice"));
    EXPECT_EQ(HttpClient(port()).send("GET", "/users/alice/profile").status, 404);
    EXPECT_NE(server_->log().find("deleted again"), std::string::npos) << server_->log();
}

HEXBUSTER_ON_EVERY_BACKEND(AccountDeletion);

}  // namespace
}  // namespace hexbuster::testing
