// Figures for verified runs and ranks, against the real server on SQLite (printed, never
// asserted): verified score posts per second with two clients, and the cost of a rank lookup
// with 100,000 and 1,000,000 ranked players (answer time, server memory, start-up load).

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/http_client.hpp"
#include "support/played_run.hpp"
#include "support/server_process.hpp"
#include "support/test_database.hpp"

namespace {

using namespace hexbuster::testing;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void verified_posts() {
    auto database = TestDatabase::create(Backend::sqlite);
    ServerProcess server(database->url());
    HttpClient player(server.port());
    player.send("POST", "/user/signin",
                nlohmann::json{
                    {"username", "bench"}, {"email", "bench@example.org"}, {"password", "secret"}}
                    .dump());
    struct Post {
        std::string path, body;
    };
    std::vector<Post> posts;
    double game_seconds = 0;
    for (int game = 0; game < 24; ++game) {
        const auto ticket = take_ticket(player, "bench");
        const auto played = play(ticket.seed);
        pace(player, *database, "bench", ticket, played);
        game_seconds += played.seconds;
        posts.push_back({"/users/bench/score/" + std::to_string(played.score),
                         proof(ticket.run, played.recording)});
    }
    const auto start = Clock::now();
    constexpr std::size_t client_count = 2;
    std::vector<std::thread> clients;
    clients.reserve(client_count);
    for (std::size_t client = 0; client < client_count; ++client) {
        clients.emplace_back([&, client] {
            HttpClient same = player;
            for (std::size_t i = client; i < posts.size(); i += client_count)
                if (same.send("POST", posts[i].path, posts[i].body).status != 200)
                    std::fprintf(stderr, "a verified post was refused\n");
        });
    }
    for (auto& client : clients) client.join();
    const double elapsed = seconds_since(start);
    std::printf(
        "verified score posts: %zu games of %.0f s on average, %.1f posts/s with 2 clients"
        " (%.0f x real time)\n",
        posts.size(), game_seconds / static_cast<double>(posts.size()),
        static_cast<double>(posts.size()) / elapsed, game_seconds / elapsed);
}

void rank_cost(int players) {
    auto database = TestDatabase::create(Backend::sqlite);
    { ServerProcess schema(database->url()); }
    database->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(players) +
        ") INSERT INTO users (username, username_key, email, password_hash, created_at, "
        "verified_score) SELECT 'player' || i, 'player' || i, 'e', 'x', '2026-01-01T00:00:00Z', "
        "abs(random()) % 100000 FROM n");
    const auto start = Clock::now();
    ServerProcess server(database->url());
    const double load = seconds_since(start);
    HttpClient client(server.port());
    const int lookups = 2000;
    const auto asked = Clock::now();
    for (int i = 0; i < lookups; ++i) {
        const auto name = "player" + std::to_string(1 + (i * 7919) % players);
        if (client.send("GET", "/users/" + name + "/rank").status != 200)
            std::fprintf(stderr, "a rank lookup failed\n");
    }
    const double per_lookup = seconds_since(asked) / lookups;
    std::printf(
        "rank with %d players: start-up (loading every score) %.2f s, %.0f us per GET "
        "/users/{name}/rank (one connection per request), server memory %ld MiB\n",
        players, load, per_lookup * 1e6, resident_kib(server.pid()) / 1024);
}

}  // namespace

int main() {
    verified_posts();
    rank_cost(100'000);
    rank_cost(1'000'000);
}
