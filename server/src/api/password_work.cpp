#include "api/password_work.hpp"

#include <algorithm>

#include "api/failure_answers.hpp"
#include "api/responses.hpp"

namespace hexbuster::api {

void on_hashing_pool(Service& service, const http::Respond& respond,
                     std::function<http::Response()> work) {
    const bool queued = service.hashing_pool.submit(
        [respond, work = std::move(work)] { answer_failures(respond, [&] { respond(work()); }); });
    if (!queued) respond(busy_response());
}

std::optional<std::chrono::seconds> throttled(
    std::initializer_list<std::pair<accounts::AttemptThrottle*, const std::string*>> checks) {
    const auto now = accounts::AttemptThrottle::Clock::now();
    std::optional<std::chrono::seconds> wait;
    for (const auto& [throttle, key] : checks) {
        if (const auto refused = throttle->take(*key, now))
            wait = std::max(wait.value_or(*refused), *refused);
    }
    return wait;
}

std::optional<std::chrono::seconds> throttled_guess(Service& service, const std::string& name_key,
                                                    const http::Request& request) {
    return throttled({{&service.logins_per_name, &name_key},
                      {&service.logins_per_address, &request.client_address}});
}

}  // namespace hexbuster::api
