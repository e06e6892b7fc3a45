/*
 * Carries password checks from the calling thread to the hashing pool. A handler first calls
 * read_password_form, which checks session, body and attempt limits in that order, then passes the
 * form to with_checked_password, which verifies the password on the pool before it runs the
 * handler's work. A refusal is answered where it is found, so a handler that gets no form must
 * return without answering.
 */
#include "api/password_work.hpp"

#include <algorithm>

#include "accounts/account_rules.hpp"
#include "api/failure_answers.hpp"
#include "api/json_body.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"

namespace hexbuster::api {

// The job holds its own copies of respond and work because it can run after this call has
// returned; whatever work captures by reference must live that long. The job answers if it was
// queued, this call if it was not.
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
    // There is no early exit, since a refusal by one throttle must not spare the next its charge.
    // With refusals of 10 s and 30 s, wait becomes 10 and then 30.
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

std::optional<PasswordForm> read_password_form(Service& service, const http::Request& request,
                                               std::initializer_list<const char*> keys,
                                               const http::Respond& respond) {
    auto owner = session_of(service, request);
    if (!owner) {
        respond(error_response(http::Status::unauthorized, "log in first"));
        return std::nullopt;
    }
    auto read = read_string_fields(request.body, keys);
    if (auto* problem = std::get_if<std::string>(&read)) {
        respond(error_response(http::Status::bad_request, *problem));
        return std::nullopt;
    }
    auto name = accounts::username_for_lookup(owner->username);
    // Charged before the pool is used, so a refused guess costs no hash.
    if (const auto wait = throttled_guess(service, name->key, request)) {
        respond(throttled_response(*wait));
        return std::nullopt;
    }
    return PasswordForm{*std::move(owner), *std::move(name),
                        std::get<std::vector<std::string>>(std::move(read))};
}

void with_checked_password(Service& service, const http::Respond& respond, PasswordForm form,
                           std::string refusal,
                           std::function<http::Response(const PasswordForm&)> work) {
    on_hashing_pool(
        service, respond,
        [&service, form = std::move(form), refusal = std::move(refusal), work = std::move(work)] {
            // Looked up when the job runs, as the account may have changed since the form was
            // read. The id test refuses a name that now belongs to another account.
            const auto account = service.store.find_account(form.name);
            if (!account || account->id != form.owner.id ||
                !service.hasher.verify(account->password_hash, form.fields.at(0)))
                return error_response(http::Status::unauthorized, refusal);
            return work(form);
        });
}

}  // namespace hexbuster::api
