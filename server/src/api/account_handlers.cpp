#include "api/account_handlers.hpp"

#include <exception>
#include <nlohmann/json.hpp>

#include "accounts/account_rules.hpp"
#include "api/json_body.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"
#include "clock/utc_clock.hpp"
#include "http/request_log.hpp"

namespace hexbuster::api {
namespace {

// Runs password work on the hashing pool; whatever it throws becomes a 500 there.
void off_network_thread(Service& service, http::Respond respond,
                        std::function<http::Response()> work) {
    service.hashing_pool.submit([respond = std::move(respond), work = std::move(work)] {
        http::Response response;
        try {
            response = work();
        } catch (const std::exception& error) {
            http::log_event(std::string("internal error: ") + error.what());
            response = error_response(http::Status::internal_server_error, "internal error");
        }
        respond(std::move(response));
    });
}

http::Response create_account(Service& service, const SignUpForm& form) {
    const auto user = service.store.create_account(
        {form.username, form.email, service.hasher.hash(form.password), clock::utc_timestamp()});
    if (!user) return error_response(http::Status::conflict, "user name is taken");
    service.leaderboard.account_created();
    service.achievement_stats.player_joined();
    auto response = json_response(http::Status::created, {{"username", form.username}});
    response.set_cookie = open_session(service, *user);
    return response;
}

http::Response check_login(Service& service, const LoginForm& form) {
    const auto account = accounts::username_problem(form.username)
                             ? std::nullopt
                             : service.store.find_account(form.username);
    if (!account) {
        service.hasher.verify_decoy(form.password);
        return error_response(http::Status::unauthorized, "user name or password incorrect");
    }
    if (!service.hasher.verify(account->password_hash, form.password)) {
        return error_response(http::Status::unauthorized, "user name or password incorrect");
    }
    auto response = json_response(http::Status::ok, {{"username", account->username},
                                                     {"email", account->email},
                                                     {"password", ""},
                                                     {"topScore", account->top_score},
                                                     {"createdAt", account->created_at}});
    response.set_cookie = open_session(service, account->id);
    return response;
}

}  // namespace

void sign_up(Service& service, const http::Request& request, const PathParameters&,
             http::Respond respond) {
    auto read = read_sign_up(request.body);
    if (auto* problem = std::get_if<std::string>(&read)) {
        respond(error_response(http::Status::bad_request, *problem));
        return;
    }
    auto form = std::get<SignUpForm>(std::move(read));
    auto problem = accounts::username_problem(form.username);
    if (!problem && form.email.empty()) problem = "email must not be empty";
    if (!problem) problem = accounts::password_problem(form.password);
    if (problem) {
        respond(error_response(http::Status::bad_request, *problem));
        return;
    }
    off_network_thread(service, std::move(respond), [&service, form = std::move(form)] {
        return create_account(service, form);
    });
}

void log_in(Service& service, const http::Request& request, const PathParameters&,
            http::Respond respond) {
    auto read = read_login(request.body);
    if (auto* problem = std::get_if<std::string>(&read)) {
        respond(error_response(http::Status::bad_request, *problem));
        return;
    }
    off_network_thread(service, std::move(respond),
                       [&service, form = std::get<LoginForm>(std::move(read))] {
                           return check_login(service, form);
                       });
}

}  // namespace hexbuster::api
