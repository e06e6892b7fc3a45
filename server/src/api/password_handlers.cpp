#include "api/password_handlers.hpp"

#include "accounts/account_rules.hpp"
#include "api/json_body.hpp"
#include "api/password_work.hpp"
#include "api/responses.hpp"
#include "api/session_guard.hpp"

namespace hexbuster::api {

void change_password(Service& service, const http::Request& request, const PathParameters&,
                     http::Respond respond) {
    const auto owner = session_of(service, request);
    if (!owner) {
        respond(error_response(http::Status::unauthorized, "log in first"));
        return;
    }
    auto read = read_string_fields(request.body, {"current", "new"});
    if (auto* problem = std::get_if<std::string>(&read)) {
        respond(error_response(http::Status::bad_request, *problem));
        return;
    }
    auto fields = std::get<std::vector<std::string>>(std::move(read));
    if (const auto problem = accounts::password_problem(fields[1])) {
        respond(error_response(http::Status::bad_request, "new " + *problem));
        return;
    }
    const auto name = accounts::username_for_lookup(owner->username);
    if (const auto wait = throttled_guess(service, name->key, request)) {
        respond(throttled_response(*wait));
        return;
    }
    on_hashing_pool(
        service, respond,
        [&service, owner = *owner, name = *name, fields = std::move(fields),
         keep = session_token_hash(service, request).value_or("")] {
            const auto account = service.store.find_account(name);
            if (!account || account->id != owner.id ||
                !service.hasher.verify(account->password_hash, fields[0]))
                return error_response(http::Status::unauthorized, "current password is incorrect");
            forget_sessions(service, service.store.change_password(
                                         owner.id, service.hasher.hash(fields[1]), keep));
            return no_content_response();
        });
}

}  // namespace hexbuster::api
