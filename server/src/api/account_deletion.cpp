/*
 * Deletes the caller's account once the password has been checked again. The form is read first,
 * the check follows, and the callback runs the deletion and builds the answer. The database
 * changes before the in-memory boards and statistics, so whatever is reloaded afterwards no longer
 * finds the account.
 */
#include "api/account_deletion.hpp"

#include "accounts/account_rules.hpp"
#include "accounts/session_tokens.hpp"
#include "api/password_work.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"
#include "clock/utc_clock.hpp"
#include "http/cookie.hpp"

namespace hexbuster::api {

void delete_account(Service& service, const http::Request& request, const PathParameters&,
                    http::Respond respond) {
    auto form = read_password_form(service, request, {"password"}, respond);
    // Nothing is sent here: read_password_form was given respond to answer a failure itself.
    if (!form) return;
    with_checked_password(
        service, respond, *std::move(form), "password is incorrect",
        [&service](const PasswordForm& checked) {
            // One clock reading serves both the end of the name's reservation and the recorded
            // date. The reservation is added as seconds: 30 days are 30 * 86400 = 2592000.
            const auto now = clock::unix_seconds();
            forget_sessions(service, service.store.delete_account(
                                         checked.owner.id, checked.name.key,
                                         now + accounts::deleted_name_reservation.count(),
                                         clock::utc_timestamp(now)));
            // Other servers hear of it from the database; this one at once.
            service.leaderboard.mark_stale();
            // The two live boards drop just this player by name, while past weeks are forgotten as
            // a whole.
            service.ranks.remove(checked.owner.username);
            service.week_board.remove(checked.owner.username);
            service.past_weeks.forget();
            service.achievement_stats.reload();
            auto response = no_content_response();
            response.set_cookie = http::cleared_cookie(
                accounts::session_cookie_name(service.secure_cookies), service.secure_cookies);
            return response;
        });
}

}  // namespace hexbuster::api
