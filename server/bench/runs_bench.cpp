// Figures for verified runs and ranks, against the real server on SQLite (printed, never
// asserted): verified score posts per second with two clients on a server held to two cores,
// with the checkpoints a page sends and without, what the checkpoints cost per minute of play,
// and the cost of a rank lookup with 100,000 and 1,000,000 ranked players (answer time, server
// memory, start-up load).

#include <sched.h>
#include <sqlite3.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "measure.hpp"
#include "storage/store.hpp"
#include "support/http_client.hpp"
#include "support/played_run.hpp"
#include "support/server_process.hpp"
#include "support/test_database.hpp"

namespace {

using namespace hexbuster::testing;
using Clock = hexbuster::bench::Steady;
using hexbuster::bench::resident_kib;
using hexbuster::bench::seconds_since;

// Every thread of the process on the first two cores, as a small server would run: the replay
// and database pools keep their sizes, the cores are what is shared.
void pin_to_two_cores(pid_t pid) {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(0, &cores);
    CPU_SET(1, &cores);
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        sched_setaffinity(std::stoi(task.path().filename().string()), sizeof cores, &cores);
}

struct Post {
    std::string path, body;
};

// Games ready to be posted, each paced as a page playing live would have (with its checkpoints,
// or `checkpoints_sent` of them).
struct Games {
    std::vector<Post> posts;
    double seconds = 0;
    std::size_t checkpoints = 0;
    double checkpoint_cpu = 0;  // the server's CPU seconds while the checkpoints came in
};

// A player of its own for each set: at most 32 of a player's tickets stay open.
Games prepare(const ServerProcess& server, const TestDatabase& database, HttpClient& player,
              const std::string& name, int count, std::optional<std::size_t> checkpoints_sent) {
    player.send(
        "POST", "/user/signin",
        nlohmann::json{
            {"username", name}, {"email", name + "@example.org"}, {"password", "secret-words"}}
            .dump());
    Games games;
    for (int game = 0; game < count; ++game) {
        age_tickets(database, name, 60);  // more games than the ticket rate allows
        const auto ticket = take_ticket(player, name);
        const auto played = play(ticket.seed);
        Pacing pacing;
        pacing.checkpoints_sent = checkpoints_sent;
        const double cpu = server.cpu_seconds();
        pace(player, database, name, ticket, played, pacing);
        games.checkpoint_cpu += server.cpu_seconds() - cpu;
        games.checkpoints += std::min(checkpoints_sent.value_or(played.checkpoints.size()),
                                      played.checkpoints.size());
        games.seconds += played.seconds;
        games.posts.push_back({"/users/" + name + "/score/" + std::to_string(played.score),
                               proof(ticket.run, played.recording)});
    }
    return games;
}

// The posts from two clients at once: posts a second and the server's CPU per post.
void post_all(const char* what, const ServerProcess& server, const HttpClient& player,
              const Games& games) {
    const double cpu = server.cpu_seconds();
    const auto start = Clock::now();
    constexpr std::size_t client_count = 2;
    std::vector<std::thread> clients;
    clients.reserve(client_count);
    for (std::size_t client = 0; client < client_count; ++client) {
        clients.emplace_back([&, client] {
            HttpClient same = player;
            for (std::size_t i = client; i < games.posts.size(); i += client_count)
                if (same.send("POST", games.posts[i].path, games.posts[i].body).status != 200)
                    std::fprintf(stderr, "a verified post was refused\n");
        });
    }
    for (auto& client : clients) client.join();
    const double elapsed = seconds_since(start);
    const auto count = static_cast<double>(games.posts.size());
    std::printf(
        "score posts %s, server on 2 cores: %zu games of %.0f s on average, %.1f posts/s with 2 "
        "clients (%.0f x real time), %.1f ms of server CPU per post\n",
        what, games.posts.size(), games.seconds / count, count / elapsed, games.seconds / elapsed,
        (server.cpu_seconds() - cpu) / count * 1000);
}

// What a kept run costs the database: its row's texts (the recording in base64 and what was
// measured of it), on average and at most, and per minute of play.
void kept_run_bytes(const TestDatabase& database, double seconds_played) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(database.sqlite_file().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        std::fprintf(stderr, "cannot open the bench's database\n");
        sqlite3_close(raw);
        return;
    }
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> handle(raw, sqlite3_close);
    sqlite3_stmt* raw_statement = nullptr;
    sqlite3_prepare_v2(handle.get(),
                       "SELECT count(*), avg(length(recording)), avg(length(checkpoints) + "
                       "length(signals) + length(run_id) + length(seed) + length(rules_identity) "
                       "+ length(recorded_at) + length(watch_key) + 24), max(length(recording)) "
                       "FROM kept_runs",
                       -1, &raw_statement, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw_statement,
                                                                          sqlite3_finalize);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) return;
    const auto runs = sqlite3_column_int64(statement.get(), 0);
    const double recording = sqlite3_column_double(statement.get(), 1);
    const double rest = sqlite3_column_double(statement.get(), 2);
    std::printf(
        "kept runs: %lld, %.0f bytes each on average (recording in base64 %.0f, the rest %.0f), "
        "the largest recording %lld bytes; %.0f bytes per minute of play; %zu kept per player: "
        "%.0f KiB a player at this length of game\n",
        static_cast<long long>(runs), recording + rest, recording, rest,
        static_cast<long long>(sqlite3_column_int64(statement.get(), 3)),
        (recording + rest) / (seconds_played / static_cast<double>(runs) / 60),
        hexbuster::storage::public_runs_kept,
        (recording + rest) * static_cast<double>(hexbuster::storage::public_runs_kept) / 1024);
}

void verified_posts() {
    auto database = TestDatabase::create(Backend::sqlite);
    ServerProcess server(database->url());
    pin_to_two_cores(server.pid());
    HttpClient paced_player(server.port());
    HttpClient unpaced_player(server.port());
    const auto paced = prepare(server, *database, paced_player, "paced", 24, std::nullopt);
    const auto unpaced = prepare(server, *database, unpaced_player, "unpaced", 24, 0);
    post_all("with checkpoints", server, paced_player, paced);
    post_all("without checkpoints (held unpaced)", server, unpaced_player, unpaced);
    kept_run_bytes(*database, paced.seconds + unpaced.seconds);

    // What the checkpoints cost the page's connection and the server while playing.
    const auto minutes = paced.seconds / 60;
    const auto checkpoint =
        request_bytes("POST", "/users/paced/runs/0123456789abcdefghijkl/checkpoints",
                      nlohmann::json{{"length", 12345}, {"sha256", std::string(64, '0')}}.dump(),
                      paced_player.session_cookie);
    const auto per_minute = static_cast<double>(paced.checkpoints) / minutes;
    std::printf(
        "checkpoints: %.1f requests per minute of play, %zu bytes each as this client sends it "
        "(%.0f bytes a minute, before the browser's own headers; the answer is a bodiless 204), "
        "%.2f ms of server CPU each\n",
        per_minute, checkpoint.size(), per_minute * static_cast<double>(checkpoint.size()),
        paced.checkpoint_cpu / static_cast<double>(paced.checkpoints) * 1000);
}

void rank_cost(int players) {
    // A server runs briefly on the new database first, because the insert below needs the users
    // table. It ends with its block, before the rows go in and the timed server starts.
    auto database = TestDatabase::create(Backend::sqlite);
    { ServerProcess schema(database->url()); }
    // Names count up from player1 and are already in lower case, so they serve as their own keys.
    // Scores fall in 0 to 99999, so with 1,000,000 players about ten share a score on average.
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
        // The step of 7919 spreads the lookups over the table: for 100,000 players, i = 1999 gives
        // 15830081 % 100000 = 30081 and so player30082. The 1 is added because the names start at
        // 1.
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
