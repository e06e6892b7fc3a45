// hexbuster-server: the backend the pages call for accounts, best scores and achievements.

#include <curl/curl.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "accounts/account_rules.hpp"
#include "accounts/attempt_throttle.hpp"
#include "accounts/leaderboard.hpp"
#include "accounts/password_hasher.hpp"
#include "admin/admin_command.hpp"
#include "api/admin_routes.hpp"
#include "api/metrics.hpp"
#include "api/origin_check.hpp"
#include "api/routes.hpp"
#include "clock/clock.hpp"
#include "clock/utc_clock.hpp"
#include "concurrency/periodic_task.hpp"
#include "concurrency/worker_pool.hpp"
#include "config/database_location.hpp"
#include "config/descriptor_limit.hpp"
#include "config/options.hpp"
#include "config/web_location.hpp"
#include "http/http_server.hpp"
#include "http/request_log.hpp"
#include "ranking/achievement_stats.hpp"
#include "ranking/past_weeks.hpp"
#include "ranking/rank_index.hpp"
#include "ranking/week_board.hpp"
#include "runs/replayer.hpp"
#include "storage/open_store.hpp"
#include "web/page_responder.hpp"
#include "web/page_set.hpp"

namespace {

using namespace hexbuster;

// Each argon2id hash takes 64 MiB and ~60 ms: two at a time keeps memory bounded.
constexpr std::size_t hashing_threads = 2;
// About one second of hashing work may wait; beyond that a login is told "busy" at once rather
// than waiting longer than a client would.
constexpr std::size_t hashing_queue_capacity = 32;
// Every request's handler runs on the database pool; this much work may wait for it.
constexpr std::size_t database_queue_capacity = 1024;
// Descriptors kept back from connections for the database, its files and the log.
constexpr std::size_t reserved_descriptors = 64;
constexpr std::size_t most_connections = 10000;
constexpr auto expired_session_purge_period = std::chrono::minutes(10);
// About 100 bytes each: a few MiB at most.
constexpr std::size_t session_cache_capacity = 50000;
// Names and addresses remembered by each throttle: about 100 bytes each.
constexpr std::size_t throttled_keys = 100000;
// Reset mails waiting to go out; beyond, a request is told "busy".
constexpr std::size_t mail_queue_capacity = 64;
// Ended weeks' boards kept in memory (the most recently asked), each of the board's size.
constexpr std::size_t past_weeks_kept = 16;
// How soon after the turn of a week the ended week's board leaves memory.
constexpr auto ended_week_tidy_period = std::chrono::seconds(10);

// Accounts created before names were unique by their case-folded key may collide; they are
// kept (each found by its exact name) and listed at every start until an operator acts.
std::size_t report_name_collisions(storage::Store& store) {
    const auto collisions = store.username_collisions();
    for (const auto& collision : collisions) {
        http::log_event("user name kept despite a collision: account " +
                        std::to_string(collision.user) + " '" + collision.username +
                        "' shares its key with the older '" + collision.holder_username +
                        "' and is found by its exact name only");
    }
    return collisions.size();
}

// A backup restored from before some deletions brings those accounts back; their deletion
// records, put back beside it (see the README), delete them again at start.
void apply_recorded_deletions(storage::Store& store) {
    for (const auto& [user, username] : store.deletions_to_apply()) {
        store.delete_account(user, accounts::username_key(username),
                             clock::unix_seconds() + accounts::deleted_name_reservation.count(),
                             clock::utc_timestamp());
        http::log_event("account " + std::to_string(user) +
                        " deleted again: its deletion is recorded");
    }
}

// What a server shows of every board.
struct Boards {
    accounts::Leaderboard& leaderboard;
    ranking::RankIndex& ranks;
    ranking::WeekBoard& week_board;
    ranking::PastWeeks& past_weeks;
};

// A moderator acted on the player: their standing is read again, all time and this week (a
// removed or rejected run, or the player hidden, lowers it or takes it off the boards), the
// board rebuilt, the ended weeks read again when asked and the shares counted again. A failure
// leaves what is shown until the next change or reconnection.
void follow_moderation(storage::Store& store, const Boards& boards,
                       ranking::AchievementStats& achievement_stats, const std::string& username) {
    try {
        boards.ranks.settle(username, store.board_score(username));
        const auto week = boards.week_board.week();
        boards.week_board.settle(week, username, store.board_week_score(username, week));
        boards.past_weeks.forget();
        boards.leaderboard.mark_stale();
        achievement_stats.reload();
    } catch (const std::exception& error) {
        http::log_event("following a moderator's action failed: " + std::string(error.what()));
    }
}

// --check-config: the settings parsed already; the TLS files must be readable and the
// database must open (creating or migrating its schema as a start would) and answer.
int check_config(const config::Options& options, const std::string& database_url) {
    for (const auto& file : {options.tls_cert, options.tls_key}) {
        if (!file.empty() && !std::ifstream(file))
            throw std::runtime_error("cannot read TLS file " + file);
    }
    auto store = storage::open_store(database_url, 1, accounts::username_key);
    store->ping();
    const auto collisions = report_name_collisions(*store);
    http::log_event("configuration ok: database " + database_url.substr(0, database_url.find(':')) +
                    " reachable, schema current, " + std::to_string(collisions) +
                    " user name collisions kept");
    return EXIT_SUCCESS;
}

int serve(const config::Options& options) {
    const auto database_url =
        options.database_url.empty() ? config::default_database_url() : options.database_url;
    if (options.check_config) return check_config(options, database_url);
    // Declared in this order so that teardown runs backwards: the listener finishes its requests,
    // the pools drain, and only then is the database closed.
    const std::size_t database_threads = std::max(4U, 2 * std::thread::hardware_concurrency());
    // Each database or hashing thread holds at most one connection at a time: none waits.
    auto store = storage::open_store(database_url, database_threads + hashing_threads,
                                     accounts::username_key);
    report_name_collisions(*store);
    apply_recorded_deletions(*store);
    accounts::Leaderboard leaderboard(*store, options.leaderboard_size);
    accounts::SessionCache sessions(session_cache_capacity, options.session_recheck);
    ranking::RankIndex ranks(*store);
    const clock::SystemClock wall_clock;
    ranking::WeekBoard week_board(*store, wall_clock);
    ranking::PastWeeks past_weeks(*store, options.leaderboard_size, past_weeks_kept);
    ranking::AchievementStats achievement_stats(*store);
    const auto change_feed = storage::open_change_feed(
        database_url, *store,
        {[&leaderboard, &ranks](std::uint32_t top_score, std::string_view username) {
             leaderboard.top_score_reached(top_score);
             if (!username.empty()) ranks.score_reached(std::string(username), top_score);
         },
         [&week_board, &past_weeks](std::int64_t week, std::uint32_t score,
                                    std::string_view username) {
             week_board.score_reached(week, std::string(username), score);
             past_weeks.changed(week);
         },
         [&sessions](std::string_view token_hash) { sessions.forget(std::string(token_hash)); },
         [&leaderboard, &ranks, &week_board, &past_weeks,
          &achievement_stats](std::string_view username) {
             leaderboard.mark_stale();
             ranks.remove(std::string(username));
             week_board.remove(std::string(username));
             past_weeks.forget();
             achievement_stats.reload();
         },
         [&leaderboard, &sessions, &ranks, &week_board, &past_weeks] {
             leaderboard.mark_stale();
             sessions.clear();
             ranks.reload();
             week_board.reload();
             past_weeks.forget();
         },
         [&store, &leaderboard, &ranks, &week_board, &past_weeks,
          &achievement_stats](std::string_view username) {
             follow_moderation(*store, {leaderboard, ranks, week_board, past_weeks},
                               achievement_stats, std::string(username));
         }});
    const accounts::PasswordHasher hasher;
    concurrency::WorkerPool database_pool(database_threads, database_queue_capacity);
    concurrency::WorkerPool hashing_pool(hashing_threads, hashing_queue_capacity);
    // Guessing passwords: ten tries per name, then one every six seconds; sixty per address,
    // then one a second. Sign-ups: twenty per address, then one every three seconds.
    accounts::AttemptThrottle logins_per_name(10, std::chrono::seconds(6), throttled_keys);
    accounts::AttemptThrottle logins_per_address(60, std::chrono::seconds(1), throttled_keys);
    accounts::AttemptThrottle sign_ups_per_address(20, std::chrono::seconds(3), throttled_keys);
    // Reset mail: three per name, then one every five minutes (nobody's mailbox is flooded);
    // twenty per address, then one every three seconds.
    accounts::AttemptThrottle reset_mails_per_name(3, std::chrono::minutes(5), throttled_keys);
    accounts::AttemptThrottle reset_requests_per_address(20, std::chrono::seconds(3),
                                                         throttled_keys);
    std::optional<mail::SmtpMailer> mailer;
    if (options.mail()) mailer.emplace(options.smtp_url, options.mail_from);
    // One mail at a time is plenty; the throttles keep the queue short.
    concurrency::WorkerPool mail_pool(1, mail_queue_capacity);
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    runs::Replayer replayer(runs::default_replayer_settings(cores));
    api::Service service{*store,
                         leaderboard,
                         sessions,
                         hasher,
                         database_pool,
                         hashing_pool,
                         logins_per_name,
                         logins_per_address,
                         sign_ups_per_address,
                         options.tls(),
                         replayer,
                         ranks,
                         achievement_stats,
                         mailer ? &*mailer : nullptr,
                         options.public_url,
                         mail_pool,
                         reset_mails_per_name,
                         reset_requests_per_address,
                         week_board,
                         past_weeks,
                         options.leaderboard_size};
    api::Metrics metrics;
    auto router = api::make_router(service);
    router.observe(metrics);
    std::optional<web::PageSet> pages;
    if (options.web_folder) {
        pages = web::PageSet::load(options.web_folder->empty()
                                       ? config::default_web_folder()
                                       : std::filesystem::path(*options.web_folder));
        router.fallback(
            "GET", [&pages](const http::Request& request, const api::PathParameters&,
                            http::Respond respond) { respond(web::serve_page(*pages, request)); });
    }
    const auto admin_router = api::make_admin_router(service, metrics);
    const concurrency::PeriodicTask session_purge(
        expired_session_purge_period,
        [&store] {
            store->purge_expired_sessions(clock::unix_seconds());
            store->purge_expired_password_resets(clock::unix_seconds());
        },
        [](const std::exception& error) {
            http::log_event(std::string("purging expired sessions failed: ") + error.what());
        });

    const concurrency::PeriodicTask ended_week_tidy(
        ended_week_tidy_period, [&week_board] { week_board.tidy(); },
        [](const std::exception& error) {
            http::log_event(std::string("freeing the ended week's board failed: ") + error.what());
        });

    const auto descriptors = config::raise_descriptor_limit();
    const auto connection_cap = std::min(most_connections, descriptors > 2 * reserved_descriptors
                                                               ? descriptors - reserved_descriptors
                                                               : descriptors / 2);
    http::HttpServer server(
        {options.listen_host, options.listen_port, options.tls_cert, options.tls_key, cores,
         connection_cap,
         [&router](std::string_view method, std::string_view target) {
             return router.body_limit(method, target);
         }},
        [&router, tls = options.tls()](http::Request request, http::Respond respond) {
            // Over TLS, browsers are told to come back over TLS only, for a year: a first visit
            // by plain HTTP afterwards cannot be turned into a stolen session.
            if (tls) {
                respond = [respond = std::move(respond)](http::Response response) {
                    response.headers.emplace_back("Strict-Transport-Security", "max-age=31536000");
                    respond(std::move(response));
                };
            }
            if (auto refusal = api::foreign_origin_refusal(request, tls)) {
                respond(std::move(*refusal));
                return;
            }
            router.dispatch(request, respond);
        });
    metrics.add_gauge({"hexbuster_open_connections", "Connections open now.", "gauge",
                       [&server] { return static_cast<double>(server.open_connections()); }});
    metrics.add_gauge({"hexbuster_hashing_queue_depth", "Password work waiting for a thread.",
                       "gauge",
                       [&hashing_pool] { return static_cast<double>(hashing_pool.queued()); }});
    metrics.add_gauge({"hexbuster_database_queue_depth", "Requests waiting for a database thread.",
                       "gauge",
                       [&database_pool] { return static_cast<double>(database_pool.queued()); }});
    metrics.add_gauge({"hexbuster_log_lines_dropped_total",
                       "Log lines dropped because the log reader fell behind.", "counter",
                       [] { return static_cast<double>(http::dropped_log_lines()); }});
    http::log_event(
        std::string("listening on ") + server.bound_address() + (options.tls() ? " (https)" : "") +
        (pages ? ", with the browser edition's " + std::to_string(pages->size()) + " pages" : ""));
    if (options.admin_host) {
        const auto admin_address =
            server.add_listener(*options.admin_host, options.admin_port,
                                [&admin_router](http::Request request, http::Respond respond) {
                                    admin_router.dispatch(request, respond);
                                });
        http::log_event("admin listening on " + admin_address);
    }
    server.run();
    http::log_event("stopped");
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const config::Environment environment = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    if (!arguments.empty() && arguments.front() == "admin") {
        if (sodium_init() < 0) return EXIT_FAILURE;
        try {
            return admin::run_admin_command({arguments.begin() + 1, arguments.end()}, environment);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "hexbuster-server admin: %s\n", error.what());
            return EXIT_FAILURE;
        }
    }
    const auto parsed = config::parse_options(arguments, environment);
    if (std::holds_alternative<config::HelpRequested>(parsed)) {
        std::fputs(config::usage().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "hexbuster-server: %s\n", problem->c_str());
        return 2;
    }
    if (sodium_init() < 0 || curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        std::fputs("hexbuster-server: libsodium or libcurl failed to initialise\n", stderr);
        return EXIT_FAILURE;
    }
    int status = EXIT_FAILURE;
    try {
        status = serve(std::get<config::Options>(parsed));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hexbuster-server: %s\n", error.what());
    }
    // A log reader that has stopped reading must not keep the process from ending.
    http::flush_log(std::chrono::seconds(2));
    return status;
}
