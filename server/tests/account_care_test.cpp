// Account care: new passwords follow the rules, a password is changed with the current one, and
// the player sees and ends their own sessions.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "accounts/password_hasher.hpp"
#include "support/account_bodies.hpp"
#include "support/eventually.hpp"
#include "support/http_client.hpp"
#include "support/running_server.hpp"
#include "support/until_throttled.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

std::string password_change(const std::string& current, const std::string& next) {
    return Json{{"current", current}, {"new", next}}.dump();
}

// Tells whether a client's session still lives: the tests expect 200 while it does and 401 once it
// has ended.
int session_status(HttpClient& client) {
    return client.send("GET", "/user/session").status;
}

// Runs the session and password rules against a real server over HTTP. Each HttpClient stands for
// one device with its own session cookie, so a test can end one session and ask through another
// client whether it is gone.
class AccountCare : public RunningServer {
  protected:
    // A player signed up here, and the same player logged in on a second device.
    void sign_up_twice(HttpClient& first, HttpClient& second, const std::string& name) {
        // A failed ASSERT returns from this helper only, so the calling test goes on after it.
        ASSERT_EQ(first.send("POST", "/user/signin", sign_up_body(name)).status, 201);
        ASSERT_EQ(second.send("POST", "/user/login", login_body(name)).status, 200);
    }
};

TEST_P(AccountCare, NewPasswordsAreLongEnoughAndNotCommon) {
    struct Case {
        const char* password;
        int status;
    };
    // The three common passwords have 8 or 9 characters, so length cannot be what refuses them.
    // The 7 and 8 character rows sit on either side of the length limit.
    const Case cases[] = {
        {"kettle9", 400},    // 7 characters
        {"ketţle9", 400},    // 7 characters, 8 bytes: characters count
        {"password", 400},   // the most common of all
        {"PassWord1", 400},  // common in any ASCII case
        {"12345678", 400},   // common digits
        {"kettle-9", 201},   // 8 characters, not common
        {"żółw-ćma", 201},   // 8 characters beyond ASCII
    };
    // Each case gets its own name and email, player0 to player6, so no sign-up can fail as a
    // duplicate of an earlier one.
    int index = 0;
    for (const auto& [password, status] : cases) {
        SCOPED_TRACE(password);
        HttpClient client(port());
        const auto name = "player" + std::to_string(index++);
        const auto reply = client.send("POST", "/user/signin",
                                       sign_up_body(name, name + "@example.org", password));
        EXPECT_EQ(reply.status, status) << reply.body;
    }
}

TEST_P(AccountCare, AnOlderAccountKeepsLoggingInWithItsShortPassword) {
    const accounts::PasswordHasher hasher;
    // The row goes straight into the database because sign-up would refuse a password of three
    // characters. The hash comes from the server's own hasher, so the login can verify it.
    database_->execute(
        "INSERT INTO users (username, username_key, email, password_hash, created_at) VALUES "
        "('old', 'old', 'old@example.org', '" +
        hasher.hash("abc") + "', '2020-01-01T00:00:00Z')");
    HttpClient old(port());
    EXPECT_EQ(old.send("POST", "/user/login", login_body("old", "abc")).status, 200);
}

TEST_P(AccountCare, AChangeNeedsTheCurrentPasswordAndANewOneTheRulesAllow) {
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    struct Case {
        const char* what;
        bool signed_in;
        std::string body;
        int status;
    };
    // Each row gets one thing wrong. "secret-word" lacks only the last letter of the real
    // password, "iloveyou" has 8 characters and so fails only as common, and the first row would
    // be valid with a session.
    const Case refusals[] = {
        {"no session", false, password_change("secret-words", "kettle-9"), 401},
        {"wrong current", true, password_change("secret-word", "kettle-9"), 401},
        {"short new", true, password_change("secret-words", "kettle9"), 400},
        {"common new", true, password_change("secret-words", "iloveyou"), 400},
        {"no new", true, R"({"current":"secret-words"})", 400},
        {"not JSON", true, "current=secret-words", 400},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        // A signed-in row works on a copy of alice's client with her cookie, so every row starts
        // from the same state. Her session has to outlive the earlier refusals, or later rows
        // would get 401 instead of 400.
        HttpClient client = refusal.signed_in ? alice : HttpClient(port());
        const auto reply = client.send("POST", "/user/password", refusal.body);
        EXPECT_EQ(reply.status, refusal.status) << reply.body;
        // A missing "error" reads as "" here, so a refusal without a message fails just like one
        // with an empty message.
        EXPECT_NE(Json::parse(reply.body).value("error", ""), "");
    }
    // Only one row guessed a wrong password, well below the ten that bring on the throttle, so
    // this login is not held up.
    EXPECT_EQ(HttpClient(port()).send("POST", "/user/login", login_body("alice")).status, 200)
        << "the password is unchanged after every refusal";
}

TEST_P(AccountCare, AChangeEndsEveryOtherSessionAndTheNewPasswordLogsIn) {
    HttpClient laptop(port());
    HttpClient phone(port());
    sign_up_twice(laptop, phone, "alice");
    const auto reply =
        laptop.send("POST", "/user/password", password_change("secret-words", "kettle-9"));
    // The checks below mean nothing unless the change went through, so a failure stops the test
    // here.
    ASSERT_EQ(reply.status, 204) << reply.body;
    EXPECT_EQ(session_status(laptop), 200) << "the session that changed it stays";
    EXPECT_EQ(session_status(phone), 401);
    HttpClient again(port());
    // The old password has to fail before the new one is tried. This single wrong login is too few
    // to throttle the next.
    EXPECT_EQ(again.send("POST", "/user/login", login_body("alice")).status, 401);
    EXPECT_EQ(again.send("POST", "/user/login", login_body("alice", "kettle-9")).status, 200);
}

TEST_P(AccountCare, WrongCurrentPasswordsAreThrottledAsLoginsAre) {
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    const auto [allowed, refused] = until_throttled([&] {
        // The new password obeys the rules, so only the wrong current one can cause a refusal
        // until the throttle steps in.
        auto reply = alice.send("POST", "/user/password", password_change("guess", "kettle-9"));
        EXPECT_TRUE(reply.status == 401 || reply.status == 429) << reply.body;
        return reply;
    });
    // Ten at once; more only if the machine is so slow that the bucket refilled meanwhile.
    EXPECT_GE(allowed, 10);
    ASSERT_EQ(refused.status, 429) << "never throttled";
    // This login sends the right password and is still refused: changes and logins draw on the
    // same limit, so guessing through one cannot spare the other.
    EXPECT_EQ(HttpClient(port()).send("POST", "/user/login", login_body("alice")).status, 429)
        << "the guesses count against the name";
}

TEST_P(AccountCare, APlayerSeesTheirSessionsAndEndsOne) {
    HttpClient laptop(port());
    HttpClient phone(port());
    sign_up_twice(laptop, phone, "alice");
    HttpClient bob(port());
    ASSERT_EQ(bob.send("POST", "/user/signin", sign_up_body("bob")).status, 201);

    const auto listed = laptop.send("GET", "/user/sessions");
    ASSERT_EQ(listed.status, 200);
    const auto sessions = Json::parse(listed.body);
    ASSERT_EQ(sessions.size(), 2U) << sessions;
    // The list does not say which device a session belongs to. With two sessions, the one not
    // marked current must be the phone's.
    std::string phone_id;
    for (const auto& session : sessions) {
        EXPECT_EQ(session["id"].get<std::string>().size(), 32U);
        EXPECT_TRUE(session["createdAt"].is_string());
        EXPECT_TRUE(session["lastSeen"].is_string());
        EXPECT_TRUE(session["client"].is_string());
        if (!session["current"].get<bool>()) phone_id = session["id"];
    }
    ASSERT_FALSE(phone_id.empty()) << "exactly one is the asking session";
    // The cookie reads name=token, so the text after the first '=' is the token. The listed id is
    // only a handle for ending a session and must not reveal what signs a player in.
    EXPECT_EQ(listed.body.find(laptop.session_cookie.substr(laptop.session_cookie.find('=') + 1)),
              std::string::npos)
        << "no token in the list";

    // Bob gets the same 404 as for a session that has already ended, so the reply does not tell
    // him that the id exists. The next check shows that his attempt left the phone signed in.
    EXPECT_EQ(bob.send("DELETE", "/user/sessions/" + phone_id).status, 404)
        << "another player's session";
    EXPECT_EQ(session_status(phone), 200);
    EXPECT_EQ(laptop.send("DELETE", "/user/sessions/" + phone_id).status, 204);
    EXPECT_EQ(session_status(phone), 401);
    EXPECT_EQ(laptop.send("DELETE", "/user/sessions/" + phone_id).status, 404) << "ended already";
    EXPECT_EQ(session_status(laptop), 200);
    EXPECT_EQ(HttpClient(port()).send("GET", "/user/sessions").status, 401);
}

TEST_P(AccountCare, EndingTheOthersKeepsOnlyTheAskingSession) {
    HttpClient laptop(port());
    HttpClient phone(port());
    sign_up_twice(laptop, phone, "alice");
    // A third session makes sure that all the others end, not just one of them.
    HttpClient tablet(port());
    ASSERT_EQ(tablet.send("POST", "/user/login", login_body("alice")).status, 200);
    HttpClient bob(port());
    ASSERT_EQ(bob.send("POST", "/user/signin", sign_up_body("bob")).status, 201);

    // Without an id the path means every session of this player except the asking one.
    EXPECT_EQ(laptop.send("DELETE", "/user/sessions").status, 204);
    EXPECT_EQ(session_status(laptop), 200);
    EXPECT_EQ(session_status(phone), 401);
    EXPECT_EQ(session_status(tablet), 401);
    EXPECT_EQ(session_status(bob), 200) << "another player's sessions stay";
    EXPECT_EQ(Json::parse(laptop.send("GET", "/user/sessions").body).size(), 1U);
}

// TEST_P bodies run only when instantiated with parameters. This does it for the whole fixture, so
// a test added above runs on every backend as well.
HEXBUSTER_ON_EVERY_BACKEND(AccountCare);

}  // namespace
}  // namespace hexbuster::testing
