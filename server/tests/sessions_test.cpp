// Sessions end: by logout, and when the database no longer holds them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/account_bodies.hpp"
#include "support/eventually.hpp"
#include "support/http_client.hpp"
#include "support/running_server.hpp"

namespace hexbuster::testing {
namespace {

// Checks that a session token stops working after a logout, after a new login and after its row is
// deleted. Copying an HttpClient copies its cookie, so a copy made beforehand can present the old
// token once the original has moved on.
class Sessions : public RunningServer {};

TEST_P(Sessions, LogoutEndsTheSessionAndClearsTheCookie) {
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    ASSERT_EQ(alice.send("POST", "/users/alice/runs").status, 201);
    HttpClient stolen = alice;  // a copy of the cookie kept elsewhere

    const auto reply = alice.send("POST", "/user/logout");
    EXPECT_EQ(reply.status, 204);
    EXPECT_EQ(reply.body, "");
    // Max-Age=0 makes the browser drop its cookie; the copy's 401 below shows that the server
    // ended the session as well.
    EXPECT_NE(reply.headers.at("set-cookie").find("Max-Age=0"), std::string::npos);
    EXPECT_EQ(stolen.send("POST", "/users/alice/runs").status, 401);
    EXPECT_EQ(HttpClient(port()).send("POST", "/user/logout").status, 204) << "without a session";
}

TEST_P(Sessions, ALoginEndsTheSessionTheRequestCarried) {
    HttpClient alice(port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    // Must be copied before the login, which replaces the cookie in alice.
    HttpClient before = alice;  // the token the browser held before logging in again
    ASSERT_EQ(alice.send("POST", "/user/login", login_body("alice")).status, 200);
    EXPECT_NE(alice.session_cookie, before.session_cookie) << "a new token at every login";
    EXPECT_EQ(before.send("GET", "/user/session").status, 401);
    EXPECT_EQ(alice.send("GET", "/user/session").status, 200);
}

TEST_P(Sessions, ASessionDeletedInTheDatabaseStopsWorkingThoughCached) {
    // The old server is stopped before another starts on the same database, this time with a short
    // recheck interval.
    server_.reset();
    server_ = std::make_unique<ServerProcess>(database_->url(),
                                              std::vector<std::string>{"--session-recheck", "1"});
    HttpClient bob(port());
    ASSERT_EQ(bob.send("POST", "/user/signin", sign_up_body("bob")).status, 201);
    ASSERT_EQ(bob.send("POST", "/users/bob/runs").status, 201);  // now cached
    database_->execute("DELETE FROM sessions");
    // Polled, because the cached session may be accepted until the next recheck.
    EXPECT_TRUE(eventually([&] { return bob.send("POST", "/users/bob/runs").status == 401; }));
}

HEXBUSTER_ON_EVERY_BACKEND(Sessions);

}  // namespace
}  // namespace hexbuster::testing
