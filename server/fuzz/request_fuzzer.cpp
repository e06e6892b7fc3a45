// libFuzzer target for what outside input reaches before any database: the request target
// (splitting, percent-decoding, routing, decimal ids and scores), the JSON bodies of sign-up and
// login, the account rules and the Cookie header. Input: the target, a newline, then the body.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "accounts/account_rules.hpp"
#include "api/json_body.hpp"
#include "api/request_target.hpp"
#include "api/router.hpp"
#include "http/cookie.hpp"

namespace {

using namespace hexbuster;

const api::Router& router() {
    static const api::Router instance = [] {
        api::Router routes;
        const auto check_parameters = [](const http::Request&, const api::PathParameters& path,
                                         http::Respond respond) {
            for (const auto& segment : path) {
                (void)accounts::username_problem(segment);
                (void)api::parse_decimal(segment, 4294967295ULL);
            }
            respond({});
        };
        for (const char* pattern : {"/user/signin", "/users", "/users/{username}/achievements",
                                    "/users/{username}/score/{score}"}) {
            routes.add("POST", pattern, check_parameters);
        }
        return routes;
    }();
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto newline = input.find('\n');
    const auto target = input.substr(0, newline);
    const auto body =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    int answers = 0;
    for (const char* method : {"POST", "GET"}) {
        router().dispatch({method, std::string(target), std::string(body), {}},
                          [&](http::Response) { ++answers; });
    }
    if (answers != 2) __builtin_trap();  // every request is answered exactly once

    if (const auto form = api::read_sign_up(body);
        const auto* sign_up = std::get_if<api::SignUpForm>(&form)) {
        (void)accounts::username_problem(sign_up->username);
        (void)accounts::password_problem(sign_up->password);
    }
    (void)api::read_login(body);
    (void)http::find_cookie(body, "hexbuster_session");
    return 0;
}
