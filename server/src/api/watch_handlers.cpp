/*
 * Answers stored runs as JSON for watching. Both handlers build the same object through watched
 * and differ in how they find the run and whom they let see it; watch_run then adds the id and
 * state.
 */
#include "api/watch_handlers.hpp"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include "accounts/account_rules.hpp"
#include "api/request_target.hpp"
#include "api/responses.hpp"

namespace hexbuster::api {
namespace {

nlohmann::json watched(const std::string& username, const storage::BestRun& run) {
    // The seed travels as text, since a reader that keeps JSON numbers as doubles is exact only up
    // to 2^53.
    return {{"username", username},        {"seed", std::to_string(run.seed)},
            {"rules", run.rules_identity}, {"score", run.score},
            {"date", run.recorded_at},     {"recording", run.recording}};
}

// Compared in constant time: how long a wrong key takes tells nothing of the right one.
bool opens(const std::optional<std::string>& given, const std::string& key) {
    // The sizes must match first, as sodium_memcmp reads the same count of bytes from both. A run
    // whose key is empty is opened by no key, not even an empty one.
    return given && !key.empty() && given->size() == key.size() &&
           sodium_memcmp(given->data(), key.data(), key.size()) == 0;
}

}  // namespace

void best_run(Service& service, const http::Request&, const PathParameters& path,
              http::Respond respond) {
    const auto name = accounts::username_for_lookup(path[0]);
    // Each step runs only if the one before found something, so a bad name, an unknown account and
    // a player without a run share one 404.
    const auto account = name ? service.store.find_account(*name) : std::nullopt;
    const auto run = account ? service.store.best_run(account->id) : std::nullopt;
    if (!run) {
        respond(error_response(http::Status::not_found, "no verified run for this user"));
        return;
    }
    respond(json_response(http::Status::ok, watched(account->username, *run)));
}

void watch_run(Service& service, const http::Request& request, const PathParameters& path,
               http::Respond respond) {
    const auto kept = service.store.kept_run(path[0]);
    if (!kept || (kept->state != storage::RunState::public_run &&
                  !opens(query_parameter(request.target, "key"), kept->watch_key))) {
        respond(error_response(http::Status::not_found, "no such run to watch"));
        return;
    }
    auto answer = watched(kept->username, kept->run);
    answer["run"] = kept->run_id;
    answer["state"] = storage::run_state_name(kept->state);
    respond(json_response(http::Status::ok, answer));
}

}  // namespace hexbuster::api
