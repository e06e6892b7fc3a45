// How the service behaves beyond single calls: secrets stay secret, concurrent writes keep the
// best score, nothing is lost across a restart, slow clients cannot hold others up.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/http_client.hpp"
#include "support/played_run.hpp"
#include "support/running_server.hpp"
#include "support/test_paths.hpp"
#include "support/tls_client.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

std::string sign_up(const std::string& name, const std::string& password) {
    return Json{{"username", name}, {"email", name + "@example.org"}, {"password", password}}
        .dump();
}

std::string login(const std::string& name, const std::string& password) {
    return Json{{"username", name}, {"password", password}}.dump();
}

// Reports a missing player as a failure and goes on with 0, since gtest's ASSERT macros cannot be
// used in a function that returns a value.
std::uint32_t top_score_of(HttpClient& client, const std::string& name) {
    for (const auto& user : Json::parse(client.send("GET", "/users").body)) {
        if (user["username"] == name) return user["topScore"].get<std::uint32_t>();
    }
    ADD_FAILURE() << name << " is not on the leaderboard";
    return 0;
}

class Behaviour : public RunningServer {};

TEST_P(Behaviour, APasswordNeverLeavesTheServerNorReachesTheLog) {
    const std::string password = "Pa55-unmistakable-word";
    HttpClient alice(port());
    // The list is evaluated from left to right, so the second sign-up meets a taken name. Together
    // the calls cover success, a duplicate, a wrong password that contains the right one, an
    // unknown user and JSON that breaks off inside the password, where a parser's error text could
    // quote it.
    std::vector<HttpReply> replies{
        alice.send("POST", "/user/signin", sign_up("alice", password)),
        alice.send("POST", "/user/signin", sign_up("alice", password)),
        alice.send("POST", "/user/login", login("alice", password)),
        alice.send("POST", "/user/login", login("alice", password + "x")),
        alice.send("POST", "/user/login", login("ghost", password)),
        alice.send("POST", "/user/signin",
                   R"({"username":"x","email":"e","password":")" + password),
        alice.send("GET", "/users"),
    };
    for (const auto& reply : replies) {
        EXPECT_EQ(reply.body.find(password), std::string::npos) << reply.body;
        for (const auto& [name, value] : reply.headers)
            EXPECT_EQ(value.find(password), std::string::npos) << name;
    }
    server_->stop();  // every line written and the database closed
    const auto log = server_->log();
    EXPECT_EQ(log.find(password), std::string::npos) << log;
    EXPECT_EQ(log.find(alice.session_cookie.substr(alice.session_cookie.find('=') + 1)),
              std::string::npos)
        << "the session token reached the log";
    // A line that must be there shows the log was really written; on an empty log the two searches
    // above would pass as well.
    EXPECT_NE(log.find("POST /user/login 401"), std::string::npos) << "one line per request:\n"
                                                                   << log;
    // Only SQLite keeps its data in a file the test can read; for another database the path is
    // empty.
    if (!database_->sqlite_file().empty()) {
        // The database file and its write-ahead log: a row may still sit in the log when the
        // service's last connection closes late.
        std::string bytes;
        for (const auto& path :
             {database_->sqlite_file().string(), database_->sqlite_file().string() + "-wal"}) {
            // A write-ahead log that does not exist leaves the stream empty and adds nothing.
            std::ifstream file(path, std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(file), {});
        }
        EXPECT_EQ(bytes.find(password), std::string::npos) << "the password is stored in clear";
        // Finding the hash shows that the bytes read include alice's row, so the missing password
        // means something.
        EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
    }
}

TEST_P(Behaviour, ConcurrentScorePostsForOneUserKeepTheMaximum) {
    HttpClient alice(port());
    alice.send("POST", "/user/signin", sign_up("alice", "secret-words"));
    struct Post {
        std::string path;
        std::string body;
        std::uint32_t score;
    };
    std::vector<Post> posts;
    // Tickets are taken and games played one after another; only the posts race. Each post proves
    // a run of its own.
    for (int game = 0; game < 6; ++game) {
        const auto ticket = take_ticket(alice, "alice");
        // Games from different seeds end with different scores.
        const auto played = play(ticket.seed);
        pace(alice, *database_, "alice", ticket, played);
        posts.push_back({"/users/alice/score/" + std::to_string(played.score),
                         proof(ticket.run, played.recording), played.score});
    }
    std::uint32_t best = 0;
    for (const auto& post : posts) best = std::max(best, post.score);
    std::vector<std::thread> players;
    players.reserve(posts.size());
    for (const auto& post : posts) {
        // The references stay valid because posts is not changed again before the threads are
        // joined.
        players.emplace_back([&alice, &post] {
            // A client of its own for each thread: the copy shares alice's session, but no two
            // threads send through the same client.
            HttpClient same_session = alice;
            const auto reply = same_session.send("POST", post.path, post.body);
            ASSERT_EQ(reply.status, 200) << reply.body;
            // At least, not equal: by the time the reply is written another thread may have stored
            // more. With posts of 300 and 500, the reply to the first may say 300 or 500.
            EXPECT_GE(Json::parse(reply.body)["topScore"].get<std::uint32_t>(), post.score);
        });
    }
    for (auto& player : players) player.join();
    EXPECT_EQ(top_score_of(alice, "alice"), best);
    // The best run is kept beside the top score; racing posts must not leave it with another game.
    EXPECT_EQ(Json::parse(alice.send("GET", "/users/alice/runs/best").body)["score"], best);
}

TEST_P(Behaviour, ARestartKeepsAccountsScoresAchievementsAndSessions) {
    HttpClient alice(port());
    alice.send("POST", "/user/signin", sign_up("alice", "secret-words"));
    const auto ticket = take_ticket(alice, "alice");
    const auto played = play(ticket.seed);
    pace(alice, *database_, "alice", ticket, played);
    ASSERT_EQ(alice
                  .send("POST", "/users/alice/score/" + std::to_string(played.score),
                        proof(ticket.run, played.recording))
                  .status,
              200);
    alice.send("POST", "/users/alice/achievements/1", Json{{"run", ticket.run}}.dump());
    // Kept as the raw body, so that after the restart the run is compared byte for byte.
    const auto best = alice.send("GET", "/users/alice/runs/best").body;

    EXPECT_EQ(WEXITSTATUS(server_->stop()), 0) << "SIGTERM is a clean stop; the server wrote:\n"
                                               << server_->log();
    restart();
    HttpClient again(port());
    again.session_cookie = alice.session_cookie;

    EXPECT_EQ(again.send("GET", "/users/alice/achievements").body, R"([{"id":1}])");
    EXPECT_EQ(top_score_of(again, "alice"), played.score);
    EXPECT_EQ(again.send("GET", "/users/alice/runs/best").body, best);
    // Repeating the claim with the same run gets 201 again and not a conflict, also from a server
    // process that did not see it the first time.
    EXPECT_EQ(
        again.send("POST", "/users/alice/achievements/1", Json{{"run", ticket.run}}.dump()).status,
        201)
        << "the run's first answer, kept";
    EXPECT_EQ(again.send("POST", "/users/alice/runs").status, 201) << "the session survives";
    // A login by password, without the old cookie, shows that the hash survived as well as the
    // session.
    EXPECT_EQ(HttpClient(port()).send("POST", "/user/login", login("alice", "secret-words")).status,
              200);
}

HEXBUSTER_ON_EVERY_BACKEND(Behaviour);

TEST(PostgreSql, TheServiceRecoversWhenTheDatabaseDropsItsConnections) {
    auto database = TestDatabase::create(Backend::postgresql);
    if (!database) GTEST_SKIP() << postgres_unavailable;
    ServerProcess server(database->url());
    HttpClient alice(server.port());
    ASSERT_EQ(alice.send("POST", "/user/signin", sign_up("alice", "secret-words")).status, 201);

    database->drop_connections();
    // Each pooled connection may fail the one call that finds it dropped; then all is served again.
    int in_a_row = 0;
    // A failure sets the count back to 0, so only 20 successes in a row end the loop early. If
    // attempts 1 and 4 fail, the count reaches 20 at attempt 24; after 50 attempts the test gives
    // up.
    for (int attempt = 0; attempt < 50 && in_a_row < 20; ++attempt) {
        in_a_row = alice.send("POST", "/users/alice/runs").status == 201 ? in_a_row + 1 : 0;
        age_tickets(*database, "alice", 60);  // more than the ticket rate lets a player take
    }
    EXPECT_EQ(in_a_row, 20) << server.log();
}

TEST(Listener, ASlowClientTimesOutWithoutHoldingUpOthers) {
    auto database = TestDatabase::create(Backend::sqlite);
    ServerProcess server(database->url());
    Connection slow(server.port());
    // The last header has no line end, so the request never becomes complete and the server keeps
    // waiting for the rest.
    slow.write("GET /users HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Trickle: ");

    HttpClient other(server.port());
    // Sent while the slow connection is still open: a server that handled one connection after
    // another would have to sit out the slow client's time limit first.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(other.send("GET", "/users").status, 200);

    // The server hangs up on the unfinished request: read_to_end returns instead of blocking.
    EXPECT_EQ(slow.read_to_end(), "");
    EXPECT_EQ(other.send("GET", "/users").status, 200);
}

TEST(Listener, KeepAliveServesSeveralRequestsOnOneConnection) {
    auto database = TestDatabase::create(Backend::sqlite);
    ServerProcess server(database->url());
    Connection connection(server.port());
    const std::string keep = "GET /users HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // The three requests go out in one write, before any reply is read. HTTP/1.1 keeps a
    // connection open unless told otherwise, so the first two need no header for it; replies must
    // come in the order of the requests.
    connection.write(keep + keep + request_bytes("GET", "/users", "", ""));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(connection.read_reply().status, 200);
    EXPECT_EQ(connection.read_to_end(), "") << "closed after the request that asked for it";
}

TEST(Listener, AClientThatExpectsContinueGetsItBeforeSendingTheBody) {
    auto database = TestDatabase::create(Backend::sqlite);
    ServerProcess server(database->url());
    Connection connection(server.port());
    const auto body = sign_up("alice", "secret-words");
    connection.write(
        "POST /user/signin HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: "
        "100-continue\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n");
    // The interim reply must come while the body is still held back; a server that waited for the
    // body first would leave both sides waiting.
    EXPECT_EQ(connection.read_reply().status, 100);
    connection.write(body);
    EXPECT_EQ(connection.read_reply().status, 201);
}

TEST(Listener, AStopLetsTheRequestInFlightFinish) {
    auto database = TestDatabase::create(Backend::sqlite);
    ServerProcess server(database->url());
    Connection connection(server.port());
    const auto body = sign_up("alice", "secret-words");
    connection.write(
        "POST /user/signin HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: "
        "100-continue\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n");
    ASSERT_EQ(connection.read_reply().status, 100);  // the request has begun

    // Asks for the stop without waiting for the end: the body is still unsent, and waiting here
    // for a server that itself waits for the body would hold up both.
    server.request_stop();
    connection.write(body);
    const auto reply = connection.read_reply();
    EXPECT_EQ(reply.status, 201) << reply.body;
    EXPECT_EQ(WEXITSTATUS(server.wait_for_exit()), 0) << server.log();
}

TEST(Listener, AnIdleKeepAliveConnectionDoesNotHoldUpShutdown) {
    auto database = TestDatabase::create(Backend::sqlite);
    ServerProcess server(database->url());
    Connection idle(server.port());
    idle.write("GET /users HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_EQ(idle.read_reply().status, 200);  // now kept alive, waiting for a next request
    EXPECT_EQ(WEXITSTATUS(server.stop()), 0) << server.log();
    EXPECT_EQ(idle.read_to_end(), "");
}

TEST(Listener, OverTlsTheSessionCookieIsSecure) {
    auto database = TestDatabase::create(Backend::sqlite);
    const auto folder = std::filesystem::path(database->sqlite_file()).parent_path();
    const auto certificate = (folder / "certificate.pem").string();
    const auto key = (folder / "key.pem").string();
    // A self-signed certificate that names the address as subjectAltName, since a TLS client
    // checks an IP address against that and not against the CN. -nodes leaves the key without a
    // passphrase, so the server can start unattended.
    const auto make_certificate =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + certificate + " 2>/dev/null";
    ASSERT_EQ(std::system(make_certificate.c_str()), 0);
    ServerProcess server(database->url(), {"--tls-cert", certificate, "--tls-key", key});

    const auto body = sign_up("alice", "secret-words");
    const auto reply = parse_reply(
        tls_exchange(server.port(), certificate, request_bytes("POST", "/user/signin", body, "")));
    EXPECT_EQ(reply.status, 201) << reply.body;
    EXPECT_NE(reply.headers.at("set-cookie").find("; Secure"), std::string::npos)
        << reply.headers.at("set-cookie");
    EXPECT_TRUE(reply.headers.at("set-cookie").starts_with("__Host-"))
        << "only this host, over TLS, may set it";
    // 31536000 seconds are 365 days.
    EXPECT_EQ(reply.headers.at("strict-transport-security"), "max-age=31536000");
    EXPECT_NE(server.log().find("(https)"), std::string::npos);
}

TEST(Listener, BadOptionsAreRefusedWithAClearMessage) {
    for (const auto* arguments : {"--listen nowhere", "--leaderboard-size 0", "--tls-cert only.pem",
                                  "--bogus 1", "--database mysql://x"}) {
        // The shell splits the arguments at the spaces, and 2>&1 sends the error output into the
        // pipe with the rest.
        const auto command = std::string(test_paths::server_binary) + " " + arguments + " 2>&1";
        // Reading goes on until the process closes its output: an option wrongly accepted would
        // leave a server running and the test blocked.
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char chunk[256];
        while (const auto count = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, count);
        const int status = pclose(pipe);
        EXPECT_NE(WEXITSTATUS(status), 0) << arguments;
        EXPECT_NE(output.find("hexbuster-server: "), std::string::npos)
            << arguments << ": " << output;
    }
}

}  // namespace
}  // namespace hexbuster::testing
