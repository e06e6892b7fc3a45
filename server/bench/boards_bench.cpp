// Figures for the boards of the week (printed, never asserted), with 1,000,000 players whose
// verified bests are spread over 10 weeks, seeded straight into each database: GET /boards/week
// and a weekly rank through the real server (p50/p99 on loopback, one connection per request),
// the server's memory and start-up; then, in this process over the same store, the turn of the
// week with 1,000,000 players on the ending week while readers keep asking: how long any read
// waited, and how long freeing the ended week took off their path.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clock/clock.hpp"
#include "clock/utc_clock.hpp"
#include "clock/utc_week.hpp"
#include "measure.hpp"
#include "ranking/week_board.hpp"
#include "storage/open_store.hpp"
#include "support/http_client.hpp"
#include "support/server_process.hpp"
#include "support/set_clock.hpp"
#include "support/test_database.hpp"

namespace {

using namespace hexbuster;
using namespace hexbuster::testing;
using bench::seconds_since;
using bench::Steady;

constexpr int players = 1'000'000;
constexpr int weeks = 10;

long resident_mib(pid_t pid) {
    return bench::resident_kib(pid) / 1024;
}

std::string number(std::int64_t value) {
    return std::to_string(value);
}

// Players player1 … player1000000 with an all-time best each, and a best in two of the last ten
// weeks (the weeks of id % 10 and id / 10 % 10 before this one): about 190,000 on this week's.
void seed(const TestDatabase& database, Backend backend, std::int64_t this_week) {
    const bool postgres = backend == Backend::postgresql;
    const std::string numbers =
        postgres ? "generate_series(1, " + number(players) + ") AS n(i)"
                 : "(WITH RECURSIVE m(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM m WHERE i < " +
                       number(players) + ") SELECT i FROM m) AS n";
    std::string sql = postgres ? "ALTER TABLE users DISABLE TRIGGER USER; "
                                 "ALTER TABLE weekly_bests DISABLE TRIGGER USER; "
                               : "";
    sql +=
        "INSERT INTO users (username, username_key, email, password_hash, created_at, "
        "verified_score) SELECT 'player' || i, 'player' || i, 'e', 'x', "
        "'2026-01-01T00:00:00Z', (i % 100000) * 7919 % 100000 FROM " +
        numbers + ";";
    sql += "INSERT INTO weekly_bests (week_start, user_id, score, recorded_at) SELECT " +
           number(this_week) + " - (id % " + number(weeks) + ") * " + number(clock::week_seconds) +
           ", id, (id * 31) % 100000, 't' FROM users;";
    sql += "INSERT INTO weekly_bests (week_start, user_id, score, recorded_at) SELECT " +
           number(this_week) + " - (id / 10 % " + number(weeks) + ") * " +
           number(clock::week_seconds) + ", id, (id * 17) % 100000, 't' FROM users WHERE " +
           "id / 10 % " + number(weeks) + " <> id % " + number(weeks) + ";";
    if (postgres)
        sql +=
            "ALTER TABLE users ENABLE TRIGGER USER; ALTER TABLE weekly_bests ENABLE TRIGGER "
            "USER; ANALYZE;";
    else
        sql += "ANALYZE;";
    database.execute(sql);
}

struct Spread {
    double p50_us = 0, p99_us = 0, max_us = 0;
};

Spread spread(std::vector<double>& micros) {
    if (micros.empty()) return {};
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double share) {
        const auto index = static_cast<std::size_t>(share * static_cast<double>(micros.size()));
        return micros[std::min(micros.size() - 1, index)];
    };
    return {at(0.50), at(0.99), micros.back()};
}

Spread timed_gets(int port, int count, const std::function<std::string(int)>& target) {
    HttpClient client(port);
    std::vector<double> micros;
    micros.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto path = target(i);
        const auto start = Steady::now();
        const auto status = client.send("GET", path).status;
        micros.push_back(seconds_since(start) * 1e6);
        if (status != 200) std::fprintf(stderr, "%s answered %d\n", path.c_str(), status);
    }
    return spread(micros);
}

void print(const char* what, const Spread& figures) {
    std::printf("  %-44s p50 %7.0f us   p99 %7.0f us   max %7.0f us\n", what, figures.p50_us,
                figures.p99_us, figures.max_us);
}

// A week's players, ids ≡ 0 (mod 10): on this week's board.
std::string weekly_player(int i) {
    return "player" + number(10 * (1 + (i * 7919) % (players / 10)));
}

void through_the_server(Backend backend, const TestDatabase& database, std::int64_t this_week) {
    const auto start = Steady::now();
    ServerProcess server(database.url());
    const double load = seconds_since(start);
    std::printf(
        "%s, %d players over %d weeks: start-up (loading all time and this week) %.2f s, "
        "server memory %ld MiB\n",
        backend_name(backend).c_str(), players, weeks, load, resident_mib(server.pid()));
    const int count = 2000;
    if (backend == Backend::postgresql) {
        // On PostgreSQL the change feed's first connection loads every index once more (notices
        // before it are unknown): asked meanwhile, then once that is done.
        print("rank?board=week during the feed's first reload",
              timed_gets(server.port(), 500,
                         [](int i) { return "/users/" + weekly_player(i) + "/rank?board=week"; }));
        std::this_thread::sleep_for(std::chrono::seconds(20));
    }
    print("GET /boards/week", timed_gets(server.port(), count, [](int) { return "/boards/week"; }));
    print("GET /users/{name}/rank?board=week", timed_gets(server.port(), count, [](int i) {
              return "/users/" + weekly_player(i) + "/rank?board=week";
          }));
    print("GET /users/{name}/rank (all time)", timed_gets(server.port(), count, [](int i) {
              return "/users/" + weekly_player(i) + "/rank";
          }));
    const auto last_week = clock::week_label(this_week - clock::week_seconds);
    print("GET /boards/week/{last week} (kept in memory)",
          timed_gets(server.port(), count, [&](int) { return "/boards/week/" + last_week; }));
    print("GET /boards/all", timed_gets(server.port(), count, [](int) { return "/boards/all"; }));
    std::printf("  server memory after the requests %ld MiB\n", resident_mib(server.pid()));
}

// Readers asking standings and the top rows while `event` runs: the longest any read took.
template <typename Event>
Spread reads_during(ranking::WeekBoard& board, Event event, double& event_seconds) {
    std::atomic<bool> stop{false};
    std::vector<std::vector<double>> times(4);
    std::vector<std::thread> readers;
    for (std::size_t reader = 0; reader < times.size(); ++reader) {
        readers.emplace_back([&, reader] {
            for (int i = static_cast<int>(reader); !stop; i += 4) {
                const auto start = Steady::now();
                if (i % 2 == 0)
                    board.standing("player" + number(1 + (i * 7919) % players), 5);
                else
                    board.top(100);
                times[reader].push_back(seconds_since(start) * 1e6);
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto start = Steady::now();
    event();
    event_seconds = seconds_since(start);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stop = true;
    for (auto& reader : readers) reader.join();
    std::vector<double> all;
    for (const auto& each : times) all.insert(all.end(), each.begin(), each.end());
    return spread(all);
}

void the_turn(const TestDatabase& database, std::int64_t this_week) {
    // Every player on one week this time: the week that ends holds all 1,000,000.
    const auto full_week = this_week + 20 * clock::week_seconds;
    database.execute("INSERT INTO weekly_bests (week_start, user_id, score, recorded_at) SELECT " +
                     number(full_week) + ", id, (id * 13) % 100000, 't' FROM users");
    const auto store = storage::open_store(database.url(), 2,
                                           [](std::string_view name) { return std::string(name); });
    SetClock clock(full_week + clock::week_seconds - 1);
    const auto start = Steady::now();
    ranking::WeekBoard board(*store, clock);
    std::printf("the turn, %d players on the ending week: loading them %.2f s\n", players,
                seconds_since(start));
    double seconds = 0;
    print("reads while the week turns", reads_during(
                                            board,
                                            [&] {
                                                clock.set(full_week + clock::week_seconds);
                                                board.week();
                                            },
                                            seconds));
    std::printf("  the turn itself (swapping in an empty board) %.0f us\n", seconds * 1e6);
    clock.set(full_week - 1);  // a clock set back does not turn back
    print("reads while the ended week is freed (tidy)", reads_during(
                                                            board, [&] { board.tidy(); }, seconds));
    std::printf("  freeing the ended week's 1,000,000 entries, off the readers' path: %.0f ms\n",
                seconds * 1e3);
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it comes, should a later one fail
    const auto this_week = clock::week_start(clock::unix_seconds());
    for (const auto backend : {Backend::sqlite, Backend::postgresql}) {
        auto database = TestDatabase::create(backend);
        if (!database) {
            std::printf("%s: skipped (%s)\n", backend_name(backend).c_str(), postgres_unavailable);
            continue;
        }
        { ServerProcess schema(database->url()); }
        const auto start = Steady::now();
        seed(*database, backend, this_week);
        std::printf("%s: seeded in %.1f s\n", backend_name(backend).c_str(), seconds_since(start));
        through_the_server(backend, *database, this_week);
        if (backend == Backend::sqlite) the_turn(*database, this_week);
    }
}
