/*
 * Changes a signed-in player's password in two stages: session, form, attempt limits and the new
 * password's rules are checked on the calling thread, then the hashing pool verifies the current
 * password, stores the new hash and forgets the sessions that ended.
 */
#include "api/password_handlers.hpp"

#include "accounts/account_rules.hpp"
#include "api/password_work.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"

namespace hexbuster::api {

void change_password(Service& service, const http::Request& request, const PathParameters&,
                     http::Respond respond) {
    auto form = read_password_form(service, request, {"current", "new"}, respond);
    if (!form) return;
    // By now the try has been counted as a guess, even if the new password is refused here.
    if (const auto problem = accounts::password_problem(form->fields[1])) {
        respond(error_response(http::Status::bad_request, "new " + *problem));
        return;
    }
    // The session's token hash is taken now and captured by value, because request is only
    // borrowed and the work runs later on the pool.
    with_checked_password(
        service, respond, *std::move(form), "current password is incorrect",
        [&service,
         keep = session_token_hash(service, request).value_or("")](const PasswordForm& checked) {
            forget_sessions(service,
                            service.store.change_password(
                                checked.owner.id, service.hasher.hash(checked.fields[1]), keep));
            return no_content_response();
        });
}

}  // namespace hexbuster::api
