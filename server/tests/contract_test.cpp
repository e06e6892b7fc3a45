// The service's HTTP contract, as the pages and the desktop host rely on it, run step by step
// against a real server on each database.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/http_client.hpp"
#include "support/running_server.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

// "*" in an expected body stands for any string.
bool matches(const Json& expected, const Json& actual) {
    // Tested before the types are compared, so the wildcard takes any string, even an empty one,
    // but not a number or null. It must be the whole string: "a*" would be compared literally.
    if (expected.is_string() && expected == "*") return actual.is_string();
    if (expected.is_object()) {
        // Equal sizes, with every expected key found below, mean the same set of keys. An extra
        // field in the reply therefore fails, which is how the profile steps show that heldRuns
        // and decidedRuns go to alice alone.
        if (!actual.is_object() || actual.size() != expected.size()) return false;
        // The presence check has to come first: actual is const, and the JSON library leaves
        // operator[] on a const object undefined for a missing key.
        for (const auto& [key, value] : expected.items()) {
            if (!actual.contains(key) || !matches(value, actual[key])) return false;
        }
        return true;
    }
    if (expected.is_array()) {
        // Elements are compared by position, so "[]" matches nothing but an empty array.
        if (!actual.is_array() || actual.size() != expected.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (!matches(expected[i], actual[i])) return false;
        }
        return true;
    }
    // Numbers, booleans, null and ordinary strings must be equal. A body that failed to parse also
    // ends up here or at a type check above, and equals nothing.
    return expected == actual;
}

// One request and the answer it must get. A step relies on the accounts and sessions that the
// steps before it left behind.
struct Step {
    const char* client;  // whose cookie travels: "anonymous" never keeps one
    const char* method;
    std::string target;
    std::string body;
    int status;
    // Null leaves the body unchecked; the status and content type are still compared.
    const char* expected;  // JSON, "*" for any string
};

// One character more than accented_name, which is accepted, so the two together fix the limit at
// 32.
const std::string long_name(33, 'n');
// Shows that the name limit counts characters: a limit of 32 bytes would refuse this name, yet its
// sign-up must answer 201.
const std::string accented_name = [] {
    std::string name;
    for (int i = 0; i < 32; ++i) name += "\xC3\xA9";  // é: 32 characters, 64 bytes
    return name;
}();
const std::string long_password(257, 'p');
// Well-formed JSON, so the 413 it must get comes from its size and not from a parse error. The
// score route takes far more, as the step with run_post(100000) shows.
const std::string oversized_body =
    R"({"username":"big","email":"e","password":")" + std::string(20000, 'x') + "\"}";
// An object with the single field error, holding a string. The wording of a message can change
// freely, but a second field beside it would fail.
const char* const any_error = R"({"error":"*"})";

// A run-carrying post of about `size` bytes, with a run nobody was given.
std::string run_post(std::size_t size) {
    // The unknown run decides the answer once the body is let in: 100000 characters of recording
    // reach that check and give 422, while 2000000 are refused with 413 first.
    return Json{{"run", "nope"}, {"recording", std::string(size, 'A')}}.dump();
}

// Building the body with dump() escapes special characters, so the name with a tab arrives as
// valid JSON and is refused for the name itself. The topScore and createdAt fields are sent
// although the server sets its own values.
std::string sign_up(const std::string& name, const std::string& password = "secret-words") {
    return Json{{"username", name},
                {"email", name + "@example.org"},
                {"password", password},
                {"topScore", 0},
                {"createdAt", ""}}
        .dump();
}

std::string login(const std::string& name, const std::string& password) {
    return Json{{"username", name}, {"password", password}}.dump();
}

// Order matters: sign-ups come first, and the profile steps expect gamesPlayed 1 after alice's one
// granted ticket. The steps also fix which check wins: without a session the answer is 401, for
// another user's path 403, and only then is the body judged. Paths are decoded once:
// a%20b%2Fc%3Fd%25 becomes the name "a b/c?d%", so its owner gets as far as the 400 for a missing
// run, while the doubly encoded a%2520b%252Fc%253Fd%2525 becomes a%20b%2Fc%3Fd%25, someone else's
// name, and gets 403.
const std::vector<Step> contract{
    // Sign-up: the account, a session, and clear refusals.
    {"alice", "POST", "/user/signin", sign_up("alice"), 201, R"({"username":"alice"})"},
    {"bob", "POST", "/user/signin", sign_up("bob"), 201, R"({"username":"bob"})"},
    {"anonymous", "POST", "/user/signin", sign_up("alice", "other-words"), 409, any_error},
    {"anonymous", "POST", "/user/signin", "not json", 400, any_error},
    {"anonymous", "POST", "/user/signin", "[1, 2]", 400, any_error},
    {"anonymous", "POST", "/user/signin", R"({"username":7,"email":"e","password":"p"})", 400,
     any_error},
    {"anonymous", "POST", "/user/signin", sign_up(""), 400, any_error},
    {"anonymous", "POST", "/user/signin", sign_up(long_name), 400, any_error},
    {"anonymous", "POST", "/user/signin", sign_up("tab\there"), 400, any_error},
    {"anonymous", "POST", "/user/signin", R"({"username":"carol","email":"","password":"p"})", 400,
     any_error},
    {"anonymous", "POST", "/user/signin", sign_up("carol", ""), 400, any_error},
    {"anonymous", "POST", "/user/signin", sign_up("carol", long_password), 400, any_error},
    {"anonymous", "POST", "/user/signin", oversized_body, 413, any_error},
    {"accented", "POST", "/user/signin", sign_up(accented_name), 201, nullptr},
    {"odd", "POST", "/user/signin", sign_up("a b/c?d%"), 201, R"({"username":"a b/c?d%"})"},

    // Login: the whole User record with an empty password; one answer for every failure.
    {"alice", "POST", "/user/login", login("alice", "secret-words"), 200,
     R"({"username":"alice","email":"alice@example.org","password":"","topScore":0,"createdAt":"*"})"},
    {"anonymous", "POST", "/user/login", login("alice", "wrong"), 401, any_error},
    {"anonymous", "POST", "/user/login", login("nobody", "secret-words"), 401, any_error},
    {"anonymous", "POST", "/user/login", login("", ""), 401, any_error},
    {"anonymous", "POST", "/user/login", R"({"username":"alice"})", 400, any_error},

    // Scores: only the session's own user, decimal 32-bit, and only with a run (runs_test.cpp
    // posts real ones).
    {"anonymous", "POST", "/users/alice/score/10", "", 401, any_error},
    {"bob", "POST", "/users/alice/score/10", "", 403, any_error},
    {"alice", "POST", "/users/alice/score/300", "", 400, any_error},
    {"alice", "POST", "/users/alice/score/300", R"({"recording":""})", 400, any_error},
    {"alice", "POST", "/users/alice/score/300", R"({"run":"nope","recording":""})", 422, any_error},
    {"alice", "POST", "/users/alice/score/300", run_post(100000), 422, any_error},
    {"alice", "POST", "/users/alice/score/300", run_post(2000000), 413, any_error},
    {"bob", "POST", "/users/bob/score/4294967296", "", 400, any_error},
    {"bob", "POST", "/users/bob/score/-1", "", 400, any_error},
    {"bob", "POST", "/users/bob/score/12.5", "", 400, any_error},
    {"bob", "POST", "/users/bob/score/abc", "", 400, any_error},
    {"odd", "POST", "/users/a%20b%2Fc%3Fd%25/score/5", "", 400, any_error},
    {"odd", "POST", "/users/a%2520b%252Fc%253Fd%2525/score/5", "", 403, any_error},

    // Tickets: the user's own session only.
    {"anonymous", "POST", "/users/alice/runs", "", 401, any_error},
    {"bob", "POST", "/users/alice/runs", "", 403, any_error},
    {"alice", "POST", "/users/alice/runs", "", 201, R"({"run":"*","seed":"*"})"},

    // Checkpoints of a run: the session's own user, a small JSON body, the user's own run.
    {"anonymous", "POST", "/users/alice/runs/nope/checkpoints", "", 401, any_error},
    {"bob", "POST", "/users/alice/runs/nope/checkpoints", "", 403, any_error},
    {"alice", "POST", "/users/alice/runs/nope/checkpoints", R"({"length":100})", 400, any_error},
    {"alice", "POST", "/users/alice/runs/nope/checkpoints",
     R"({"length":100,"sha256":")" + std::string(64, 'a') + "\"}", 404, any_error},

    // Who the session belongs to: the User record again, for a page loaded anew.
    {"alice", "GET", "/user/session", "", 200,
     R"({"username":"alice","email":"alice@example.org","password":"","topScore":0,"createdAt":"*"})"},
    {"anonymous", "GET", "/user/session", "", 401, any_error},

    // The leaderboard: verified scores only, and nobody has played yet.
    {"anonymous", "GET", "/users", "", 200, "[]"},
    {"anonymous", "GET", "/users/alice/runs/best", "", 404, any_error},
    {"anonymous", "GET", "/users/alice/rank", "", 200,
     R"({"rank":null,"topScore":null,"around":[]})"},
    {"anonymous", "GET", "/users/nobody/rank", "", 404, any_error},
    {"anonymous", "GET", "/users/alice/profile", "", 200,
     R"({"username":"alice","createdAt":"*","gamesPlayed":1,"verifiedBest":null,"rank":null,)"
     R"("hidden":false})"},
    {"bob", "GET", "/users/alice/profile", "", 200,
     R"({"username":"alice","createdAt":"*","gamesPlayed":1,"verifiedBest":null,"rank":null,)"
     R"("hidden":false})"},
    {"alice", "GET", "/users/alice/profile", "", 200,
     R"({"username":"alice","createdAt":"*","gamesPlayed":1,"verifiedBest":null,"rank":null,)"
     R"("hidden":false,"heldRuns":[],"decidedRuns":[]})"},
    {"anonymous", "GET", "/users/nobody/profile", "", 404, any_error},
    {"anonymous", "GET", "/runs/no-such-run", "", 404, any_error},

    // Achievements: ids 1 to 7, and only with a run.
    {"anonymous", "POST", "/users/alice/achievements/1", "", 401, any_error},
    {"bob", "POST", "/users/alice/achievements/1", "", 403, any_error},
    {"alice", "POST", "/users/alice/achievements/1", "", 400, any_error},
    {"alice", "POST", "/users/alice/achievements/7", R"({"run":"nope"})", 422, any_error},
    {"alice", "POST", "/users/alice/achievements/0", "", 400, any_error},
    {"alice", "POST", "/users/alice/achievements/8", "", 400, any_error},
    {"alice", "POST", "/users/alice/achievements/x", "", 400, any_error},
    {"anonymous", "GET", "/users/alice/achievements", "", 200, "[]"},
    {"anonymous", "GET", "/users/a%20b%2Fc%3Fd%25/achievements", "", 200, "[]"},
    {"anonymous", "GET", "/users/nobody/achievements", "", 404, any_error},
    {"anonymous", "GET", "/users/%00alice/achievements", "", 404, any_error},
    {"anonymous", "GET", "/achievements/stats", "", 200, nullptr},

    // Everything else.
    {"anonymous", "GET", "/nothing", "", 404, any_error},
    {"anonymous", "GET", "/users/alice", "", 404, any_error},
    {"anonymous", "DELETE", "/users", "", 405, any_error},
    {"anonymous", "GET", "/user/login", "", 405, any_error},
    {"anonymous", "GET", "/users/%zz/achievements", "", 400, any_error},
};

// Each test signs alice up again, which a server that already knew her would answer with 409, so
// the tests count on starting from an empty database.
class Contract : public RunningServer {};

// Plays the whole table against one server. The checks are EXPECTs, so a failed step doesn't stop
// the run, and one broken sign-up can show up as failures in many later steps.
TEST_P(Contract, EveryCallAnswersAsThePagesExpect) {
    std::map<std::string, HttpClient> clients;
    for (const auto& step : contract) {
        // Creates the client the first time its name appears and returns the same one afterwards,
        // so alice's later steps carry the cookie from her sign-up or latest login.
        auto& client = clients.try_emplace(step.client, port()).first->second;
        auto reply = client.send(step.method, step.target, step.body);
        // Drops whatever cookie the reply set, so the next anonymous step starts without a
        // session.
        if (std::string(step.client) == "anonymous") client.session_cookie.clear();
        const auto label = std::string(step.client) + ": " + step.method + " " + step.target;
        EXPECT_EQ(reply.status, step.status) << label << "\n" << reply.body;
        // Holds for refusals as well, 405 and 413 included. The comparison is exact, so a charset
        // suffix would fail.
        EXPECT_EQ(reply.headers["content-type"], "application/json") << label;
        if (step.expected) {
            // The false turns parse exceptions off: a body that isn't JSON becomes a discarded
            // value that matches() rejects, and the failure names the step instead of ending the
            // test.
            const auto body = Json::parse(reply.body, nullptr, false);
            EXPECT_TRUE(matches(Json::parse(step.expected), body)) << label << "\n" << reply.body;
        }
    }
}

TEST_P(Contract, SessionCookieIsHiddenFromScriptsAndOtherSites) {
    HttpClient alice(port());
    const auto reply = alice.send("POST", "/user/signin", sign_up("alice"));
    // at() throws when the header is missing, so a sign-up that sets no cookie fails here.
    const auto& cookie = reply.headers.at("set-cookie");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
    // Browsers don't send a Secure cookie back over plain HTTP, so setting it here would lose the
    // session after every sign-up.
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "plain HTTP: " << cookie;
}

TEST_P(Contract, CreatedAtIsTheServersTimeInIso8601Utc) {
    HttpClient alice(port());
    auto body = Json::parse(sign_up("alice"));
    // A year that the pattern below can't match, since it demands 20 at the start; a server that
    // kept the client's value would fail.
    body["createdAt"] = "1999-01-01T00:00:00Z";
    body["topScore"] = 999;
    alice.send("POST", "/user/signin", body.dump());
    // The sign-up reply carries just the username, so the stored record is read back through a
    // login.
    const auto user =
        Json::parse(alice.send("POST", "/user/login", login("alice", "secret-words")).body);
    // regex_match has to cover the whole string, so fractions of a second or an offset such as
    // +00:00 in place of the Z would fail.
    EXPECT_TRUE(std::regex_match(user["createdAt"].get<std::string>(),
                                 std::regex(R"(20\d\d-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << user["createdAt"];
    EXPECT_EQ(user["topScore"], 0) << "a new account starts at 0 whatever the client sends";
}

TEST_P(Contract, ANewLoginReplacesTheSessionCookie) {
    HttpClient alice(port());
    alice.send("POST", "/user/signin", sign_up("alice"));
    // Copied now, because the login below overwrites the client's cookie.
    const auto first = alice.session_cookie;
    alice.send("POST", "/user/login", login("alice", "secret-words"));
    EXPECT_NE(alice.session_cookie, first);
    // A changed cookie alone proves little; the 201 shows that the new one opens alice's session,
    // where a request without a session gets 401.
    EXPECT_EQ(alice.send("POST", "/users/alice/runs").status, 201);
}

// TEST_P only defines the tests; without this instantiation none of them would run on any
// database.
HEXBUSTER_ON_EVERY_BACKEND(Contract);

}  // namespace
}  // namespace hexbuster::testing
