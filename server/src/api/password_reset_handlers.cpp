/*
 * Replaces a forgotten password by means of a one-time token sent by mail. The request call checks
 * the form and the limits, leaves the account lookup and the mail to the mail pool, and answers
 * without learning how they went. The confirm call checks the token's shape and the new password,
 * then has the hashing pool give the store the hashes of both. The store either returns the
 * sessions that ended or refuses the link.
 */
#include "api/password_reset_handlers.hpp"

#include <nlohmann/json.hpp>

#include "accounts/account_rules.hpp"
#include "accounts/reset_links.hpp"
#include "accounts/session_tokens.hpp"
#include "api/json_body.hpp"
#include "api/password_work.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"
#include "clock/utc_clock.hpp"
#include "http/request_log.hpp"
#include "mail/reset_mail.hpp"

namespace hexbuster::api {
namespace {

// On the mail pool, after the answer: how long the lookup and the mail take tells nothing.
void mail_reset_link(Service& service, const storage::UserName& name) {
    // An unknown name ends the job here without a log entry; the client's answer does not depend
    // on it.
    const auto account = service.store.find_account(name);
    if (!account) return;
    const auto address = mail::mail_address(account->email);
    if (!address) {
        http::log_event("password reset for account " + std::to_string(account->id) +
                        ": its e-mail field holds no address to mail");
        return;
    }
    const auto link = accounts::issue_reset_link(service.store, account->id, service.public_url);
    // Only mail errors are caught here, where the account's id can be logged; other exceptions
    // reach the catch in the pool job.
    try {
        service.mailer->send(*address, mail::reset_message(service.mailer->from(), *address,
                                                           account->username, link));
    } catch (const mail::MailError& error) {
        // Never the link or the address: the one opens the account, the other is personal.
        http::log_event("password reset mail for account " + std::to_string(account->id) +
                        " failed: " + error.what());
    }
}

// Tests the shape only: a token with upper-case digits, for example, is refused before it reaches
// the throttle, the pool or the store.
bool is_reset_token(const std::string& token) {
    return token.size() == 64 && token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// One wording for malformed, unknown, spent and expired tokens, so the answer does not tell them
// apart.
http::Response unusable_link() {
    return error_response(http::Status::bad_request,
                          "this reset link is unknown, already used or expired; ask for a new one");
}

}  // namespace

void request_password_reset(Service& service, const http::Request& request, const PathParameters&,
                            http::Respond respond) {
    // Tested first because the mail job dereferences mailer without a check of its own.
    if (!service.mailer) {
        respond(error_response(http::Status::not_implemented,
                               "reset by mail is not available on this server; ask its operator "
                               "for a reset link"));
        return;
    }
    auto read = read_string_fields(request.body, {"username"});
    if (auto* problem = std::get_if<std::string>(&read)) {
        respond(error_response(http::Status::bad_request, *problem));
        return;
    }
    const auto& typed = std::get<std::vector<std::string>>(read).at(0);
    const auto name = accounts::username_for_lookup(typed);
    // Known and unknown names are throttled alike, as logins are.
    const auto& name_key = name ? name->key : typed;
    // Charged before any lookup; text that cannot be a username is counted as typed.
    if (const auto wait =
            throttled({{&service.reset_mails_per_name, &name_key},
                       {&service.reset_requests_per_address, &request.client_address}})) {
        respond(throttled_response(*wait, "too many reset requests, wait a little and try again"));
        return;
    }
    // Only a well-formed name is queued; a malformed one falls through to the same 202. The name
    // is copied because the job can outlive this call. A full pool gives the busy answer, which
    // does not depend on whether the account exists.
    if (name && !service.mail_pool.submit([&service, name = *name] {
            try {
                mail_reset_link(service, name);
            } catch (const std::exception& error) {
                http::log_event(std::string("password reset failed: ") + error.what());
            }
        })) {
        respond(busy_response());
        return;
    }
    respond(json_response(http::Status::accepted,
                          {{"message",
                            "if this account has an e-mail address, a reset link is "
                            "on its way; it works once, within 30 minutes"}}));
}

void confirm_password_reset(Service& service, const http::Request& request, const PathParameters&,
                            http::Respond respond) {
    auto read = read_string_fields(request.body, {"token", "new"});
    if (auto* problem = std::get_if<std::string>(&read)) {
        respond(error_response(http::Status::bad_request, *problem));
        return;
    }
    auto fields = std::get<std::vector<std::string>>(std::move(read));
    if (!is_reset_token(fields[0])) {
        respond(unusable_link());
        return;
    }
    // Checked before the store is asked, so a refused new password does not use up the link.
    if (const auto problem = accounts::password_problem(fields[1])) {
        respond(error_response(http::Status::bad_request, "new " + *problem));
        return;
    }
    // Each try costs a password hash: bounded per address as logins are.
    if (const auto wait = throttled({{&service.logins_per_address, &request.client_address}})) {
        respond(throttled_response(*wait));
        return;
    }
    on_hashing_pool(service, respond, [&service, fields = std::move(fields)] {
        // The new password is hashed as an argument, before the store can judge the token, so an
        // unusable link costs a hash too. An empty result means the token was refused.
        const auto ended =
            service.store.reset_password(accounts::hash_session_token(fields[0]),
                                         clock::unix_seconds(), service.hasher.hash(fields[1]));
        if (!ended) return unusable_link();
        forget_sessions(service, *ended);
        return no_content_response();
    });
}

}  // namespace hexbuster::api
