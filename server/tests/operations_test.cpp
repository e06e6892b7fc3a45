// What an operator relies on: the admin address with health, readiness and metrics, and a
// configuration check that exits.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

#include "support/eventually.hpp"
#include "support/http_client.hpp"
#include "support/server_process.hpp"
#include "support/test_database.hpp"
#include "support/test_paths.hpp"

namespace hexbuster::testing {
namespace {

TEST(Operations, TheAdminAddressAnswersHealthReadinessAndMetricsAndThePublicOneDoesNot) {
    auto database = TestDatabase::create(Backend::sqlite);
    // Port 0 lets the system pick a free port, so the test has to learn the number from the log.
    ServerProcess server(database->url(), {"--admin-listen", "127.0.0.1:0"});
    static const std::regex admin_line(R"(admin listening on 127\.0\.0\.1:(\d+))");
    // The match points into `log`, so both live outside the lambda, and `log` mustn't change
    // before the port is read from `match[1]`.
    std::smatch match;
    std::string log;
    ASSERT_TRUE(eventually([&] {
        log = server.log();
        return std::regex_search(log, match, admin_line);
    }));
    const int admin_port = std::stoi(match[1]);

    HttpClient admin(admin_port);
    EXPECT_EQ(admin.send("GET", "/healthz").status, 200);
    EXPECT_EQ(admin.send("GET", "/readyz").status, 200);
    // Exactly two calls go to the public address, one found and one not. The metrics below count
    // on that number.
    HttpClient player(server.port());
    EXPECT_EQ(player.send("GET", "/users").status, 200);
    EXPECT_EQ(player.send("GET", "/healthz").status, 404) << "not on the public address";

    const auto metrics = admin.send("GET", "/metrics");
    EXPECT_EQ(metrics.status, 200);
    // `rfind` from position 0 tests for a prefix, so a charset may follow the version.
    EXPECT_EQ(metrics.headers.at("content-type").rfind("text/plain; version=0.0.4", 0), 0U);
    // The duration count of 2 covers just the player's calls; the health and readiness calls
    // before it aren't included. The closing newline pins a value, as "2" would otherwise match 25
    // too. For open connections no value is given, only that the metric is there.
    for (const char* line :
         {"hexbuster_requests_total{route=\"/users\",method=\"GET\",status=\"200\"} 1\n",
          "hexbuster_requests_total{route=\"unmatched\",method=\"-\",status=\"404\"} 1\n",
          "hexbuster_request_duration_seconds_count 2\n", "hexbuster_open_connections ",
          "hexbuster_hashing_queue_depth 0\n", "hexbuster_log_lines_dropped_total 0\n"}) {
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << "\n" << metrics.body;
    }
}

// Returns the exit code and appends all output to `output`. The arguments pass through a shell, so
// they may be several words but mustn't contain characters the shell would interpret.
int run_check(const std::string& arguments, std::string& output) {
    const auto command =
        std::string(test_paths::server_binary) + " --check-config " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // Reads until the program closes its output, before `pclose` waits for it. `fread` adds no
    // terminator, hence the explicit count.
    char chunk[256];
    while (const auto count = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, count);
    // `pclose` gives a wait status, from which the exit code has to be extracted.
    return WEXITSTATUS(pclose(pipe));
}

TEST(Operations, CheckConfigValidatesTheDatabaseAndExits) {
    auto database = TestDatabase::create(Backend::sqlite);
    std::string good;
    EXPECT_EQ(run_check("--database " + database->url(), good), 0) << good;
    EXPECT_NE(good.find("configuration ok"), std::string::npos) << good;
    std::string bad;
    // Nothing is expected to listen on port 1, so the address is well formed and only connecting
    // can fail. The check must therefore really try the database.
    EXPECT_NE(run_check("--database postgresql://postgres@127.0.0.1:1/none", bad), 0) << bad;
    EXPECT_NE(bad.find("hexbuster-server: "), std::string::npos) << bad;
}

}  // namespace
}  // namespace hexbuster::testing
