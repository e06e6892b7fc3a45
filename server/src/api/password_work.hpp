#pragma once
// Password work for the account calls: argon2id runs on the hashing pool (a full queue answers
// "busy" at once), behind the attempt throttles that keep guessing slow.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "api/service.hpp"
#include "http/message.hpp"

namespace hexbuster::api {

// Runs `work` on the hashing pool and answers what it answers, or "busy" when the pool is full.
void on_hashing_pool(Service& service, const http::Respond& respond,
                     std::function<http::Response()> work);

// The longer wait when any of the throttles refuses; every throttle is charged either way.
std::optional<std::chrono::seconds> throttled(
    std::initializer_list<std::pair<accounts::AttemptThrottle*, const std::string*>> checks);

// Charges a password guess against the account's name key and the client's address, as a login
// does: the wait when either refuses.
std::optional<std::chrono::seconds> throttled_guess(Service& service, const std::string& name_key,
                                                    const http::Request& request);

}  // namespace hexbuster::api
