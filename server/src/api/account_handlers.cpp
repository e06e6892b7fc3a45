/*
 * Signs players up, logs them in and logs them out. sign_up and log_in read the body, refuse bad
 * input and apply the throttle first, and only then pass the slow password hashing to the pool,
 * where create_account or check_login finishes the request. Both end by opening a session, whose
 * cookie travels with the answer. log_out needs no hashing and answers directly.
 */
#include "api/account_handlers.hpp"

#include <nlohmann/json.hpp>

#include "accounts/account_rules.hpp"
#include "accounts/client_label.hpp"
#include "api/failure_answers.hpp"
#include "api/json_body.hpp"
#include "api/password_work.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"
#include "api/user_record.hpp"
#include "clock/utc_clock.hpp"
#include "http/request_log.hpp"

namespace hexbuster::api {
namespace {

http::Response create_account(Service& service, const storage::UserName& name,
                              const SignUpForm& form, const std::string& client) {
    const auto now = clock::unix_seconds();
    // The password is hashed before the store is asked. No lookup comes first: the store's empty
    // result is what says the name is taken, which also settles two sign-ups for one name at the
    // same time.
    const auto user = service.store.create_account({name.display, name.key, form.email,
                                                    service.hasher.hash(form.password),
                                                    clock::utc_timestamp(now), now});
    if (!user) return error_response(http::Status::conflict, "user name is taken");
    // The counts move only after the account exists, so a refused sign-up leaves them alone.
    service.leaderboard.account_created();
    service.achievement_stats.player_joined();
    auto response = json_response(http::Status::created, {{"username", name.display}});
    response.set_cookie = open_session(service, *user, client);
    return response;
}

// `replaced`: the session the request carried, if any; a login ends it, so that the browser's
// old token (planted or seen by someone) never outlives the login that replaced it.
http::Response check_login(Service& service, const LoginForm& form, const std::string& client,
                           const std::optional<std::string>& replaced) {
    const auto name = accounts::username_for_lookup(form.username);
    const auto account = name ? service.store.find_account(*name) : std::nullopt;
    if (!account) {
        // Spends the time of a real check on an unknown name. Without it the quicker answer would
        // reveal which names exist, although the message is the same.
        service.hasher.verify_decoy(form.password);
        return error_response(http::Status::unauthorized, "user name or password incorrect");
    }
    if (!service.hasher.verify(account->password_hash, form.password)) {
        return error_response(http::Status::unauthorized, "user name or password incorrect");
    }
    // Reached only with the right password, so a failed login leaves the browser's present session
    // alone. The old session is ended both in the store and in this server's memory.
    if (replaced) {
        service.store.close_session(*replaced);
        service.sessions.forget(*replaced);
    }
    auto response = json_response(http::Status::ok, user_record(*account));
    response.set_cookie = open_session(service, account->id, client);
    return response;
}

}  // namespace

void sign_up(Service& service, const http::Request& request, const PathParameters&,
             http::Respond respond) {
    auto read = read_sign_up(request.body);
    // The reader returns either a problem as text or the form; the text has to be ruled out before
    // std::get takes the form.
    if (auto* problem = std::get_if<std::string>(&read)) {
        respond(error_response(http::Status::bad_request, *problem));
        return;
    }
    auto form = std::get<SignUpForm>(std::move(read));
    auto name = accounts::read_new_username(form.username);
    std::optional<std::string> problem;
    // The checks run in the order name, email, password, and the first problem found is the one
    // reported.
    if (auto* name_problem = std::get_if<std::string>(&name)) problem = std::move(*name_problem);
    if (!problem) problem = accounts::email_problem(form.email);
    if (!problem) problem = accounts::password_problem(form.password);
    if (problem) {
        respond(error_response(http::Status::bad_request, *problem));
        return;
    }
    // Comes after the checks, so a form with a mistake gets its 400 without touching the limit for
    // the address.
    if (const auto wait = throttled({{&service.sign_ups_per_address, &request.client_address}})) {
        respond(throttled_response(*wait));
        return;
    }
    // The task owns the name, form and client label instead of referring to the request, as it may
    // run after this function has returned. Taking the UserName is valid here: a name problem
    // would have been answered above.
    on_hashing_pool(service, respond,
                    [&service, name = std::get<storage::UserName>(std::move(name)),
                     form = std::move(form), client = accounts::client_label(request.user_agent)] {
                        return create_account(service, name, form, client);
                    });
}

void log_in(Service& service, const http::Request& request, const PathParameters&,
            http::Respond respond) {
    auto read = read_login(request.body);
    if (auto* problem = std::get_if<std::string>(&read)) {
        respond(error_response(http::Status::bad_request, *problem));
        return;
    }
    auto form = std::get<LoginForm>(std::move(read));
    // Known and unknown names are throttled alike, so a 429 tells nothing about an account;
    // every spelling of one name counts against that name.
    const auto name = accounts::username_for_lookup(form.username);
    // A name that cannot be looked up is throttled under the text as typed. The key may refer into
    // the form, so it has to be used before the form is moved into the task below.
    const auto& name_key = name ? name->key : form.username;
    if (const auto wait = throttled_guess(service, name_key, request)) {
        respond(throttled_response(*wait));
        return;
    }
    // The token hash of the current session is taken now, while the request is at hand, and
    // check_login ends that session if the password is right.
    on_hashing_pool(
        service, respond,
        [&service, form = std::move(form), client = accounts::client_label(request.user_agent),
         replaced = session_token_hash(service, request)] {
            return check_login(service, form, client, replaced);
        });
}

void log_out(Service& service, const http::Request& request, const PathParameters&,
             http::Respond respond) {
    auto response = no_content_response();
    // Closing the session also yields the cookie that clears it in the browser.
    response.set_cookie = close_session(service, request);
    respond(std::move(response));
}

}  // namespace hexbuster::api
