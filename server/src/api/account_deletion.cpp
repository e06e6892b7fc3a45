#include "api/account_deletion.hpp"

#include "accounts/account_rules.hpp"
#include "accounts/session_tokens.hpp"
#include "api/json_body.hpp"
#include "api/password_work.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"
#include "clock/utc_clock.hpp"
#include "http/cookie.hpp"

namespace hexbuster::api {

void delete_account(Service& service, const http::Request& request, const PathParameters&,
                    http::Respond respond) {
    const auto owner = session_of(service, request);
    if (!owner) {
        respond(error_response(http::Status::unauthorized, "log in first"));
        return;
    }
    auto read = read_string_fields(request.body, {"password"});
    if (auto* problem = std::get_if<std::string>(&read)) {
        respond(error_response(http::Status::bad_request, *problem));
        return;
    }
    const auto name = accounts::username_for_lookup(owner->username);
    if (const auto wait = throttled_guess(service, name->key, request)) {
        respond(throttled_response(*wait));
        return;
    }
    on_hashing_pool(
        service, respond,
        [&service, owner = *owner, name = *name,
         password = std::get<std::vector<std::string>>(std::move(read)).at(0)] {
            const auto account = service.store.find_account(name);
            if (!account || account->id != owner.id ||
                !service.hasher.verify(account->password_hash, password))
                return error_response(http::Status::unauthorized, "password is incorrect");
            const auto now = clock::unix_seconds();
            forget_sessions(
                service, service.store.delete_account(
                             owner.id, name.key, now + accounts::deleted_name_reservation.count(),
                             clock::utc_timestamp(now)));
            // Other servers hear of it from the database; this one at once.
            service.leaderboard.mark_stale();
            service.ranks.remove(owner.username);
            service.achievement_stats.reload();
            auto response = no_content_response();
            response.set_cookie = http::cleared_cookie(
                accounts::session_cookie_name(service.secure_cookies), service.secure_cookies);
            return response;
        });
}

}  // namespace hexbuster::api
