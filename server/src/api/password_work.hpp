#pragma once
// Password work for the account calls: argon2id runs on the hashing pool (a full queue answers
// "busy" at once), behind the attempt throttles that keep guessing slow.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// A signed-in player's form that carries their password first: the session's owner, the name to
// find the account by, and the form's string fields in the order asked for.
struct PasswordForm {
    storage::SessionOwner owner;
    storage::UserName name;
    std::vector<std::string> fields;
};

// The form, or nothing when the refusal has been answered already: 401 without a session, 400 a
// body that is not the form, 429 too many password guesses for the name or the address (each
// form counts as one, as a login does).
std::optional<PasswordForm> read_password_form(Service& service, const http::Request& request,
                                               std::initializer_list<const char*> keys,
                                               const http::Respond& respond);

// On the hashing pool: answers `work`'s answer once the form's first field is the account's
// password, else 401 with `refusal`.
void with_checked_password(Service& service, const http::Respond& respond, PasswordForm form,
                           std::string refusal,
                           std::function<http::Response(const PasswordForm&)> work);

}  // namespace hexbuster::api
