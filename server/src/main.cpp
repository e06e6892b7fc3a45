// hexbuster-server: the backend the pages call for accounts, best scores and achievements.

#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "accounts/leaderboard.hpp"
#include "accounts/password_hasher.hpp"
#include "api/routes.hpp"
#include "concurrency/worker_pool.hpp"
#include "config/database_location.hpp"
#include "config/options.hpp"
#include "http/http_server.hpp"
#include "http/request_log.hpp"
#include "ranking/achievement_stats.hpp"
#include "ranking/rank_index.hpp"
#include "runs/replayer.hpp"
#include "storage/open_store.hpp"

namespace {

using namespace hexbuster;

// Each argon2id hash takes 64 MiB and ~60 ms: two at a time keeps memory bounded.
constexpr std::size_t hashing_threads = 2;
// About 100 bytes each: a few MiB at most.
constexpr std::size_t session_cache_capacity = 50000;

int serve(const config::Options& options) {
    const auto database_url =
        options.database_url.empty() ? config::default_database_url() : options.database_url;
    // Declared in this order so that teardown runs backwards: the listener finishes its requests,
    // the hashing pool drains, and only then is the database closed.
    auto store = storage::open_store(database_url);
    accounts::Leaderboard leaderboard(*store, options.leaderboard_size);
    accounts::SessionCache sessions(session_cache_capacity);
    const accounts::PasswordHasher hasher;
    concurrency::WorkerPool hashing_pool(hashing_threads);
    ranking::RankIndex ranks(*store);
    ranking::AchievementStats achievement_stats(*store);
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    runs::Replayer replayer(runs::default_replayer_settings(cores));
    api::Service service{*store,        leaderboard, sessions, hasher,           hashing_pool,
                         options.tls(), replayer,    ranks,    achievement_stats};
    const auto router = api::make_router(service);

    http::HttpServer server(
        {options.listen_host, options.listen_port, options.tls_cert, options.tls_key, cores,
         [&router](std::string_view method, std::string_view target) {
             return router.body_limit(method, target);
         }},
        [&router](http::Request request, http::Respond respond) {
            router.dispatch(request, respond);
        });
    http::log_event(std::string("listening on ") + server.bound_address() +
                    (options.tls() ? " (https)" : ""));
    server.run();
    http::log_event("stopped");
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed =
        config::parse_options(arguments, [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        });
    if (std::holds_alternative<config::HelpRequested>(parsed)) {
        std::fputs(config::usage().c_str(), stdout);
        return EXIT_SUCCESS;
    }
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "hexbuster-server: %s\n", problem->c_str());
        return 2;
    }
    if (sodium_init() < 0) {
        std::fputs("hexbuster-server: libsodium failed to initialise\n", stderr);
        return EXIT_FAILURE;
    }
    try {
        return serve(std::get<config::Options>(parsed));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hexbuster-server: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
