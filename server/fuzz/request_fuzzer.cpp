// libFuzzer target for what outside input reaches before any database: the request target
// (splitting, percent-decoding, routing, decimal ids and scores), the JSON bodies of sign-up and
// login, the run proof of score and achievement posts with its base64 recording, the checkpoint
// body, the account rules
// (names normalised and keyed, e-mail) and the Cookie header. Input: the target, a newline, then
// the body.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "accounts/account_rules.hpp"
#include "api/json_body.hpp"
#include "api/request_target.hpp"
#include "api/router.hpp"
#include "http/cookie.hpp"
#include "runs/recording_bytes.hpp"

namespace {

using namespace hexbuster;

const api::Router& router() {
    static const api::Router instance = [] {
        api::Router routes;
        const auto check_parameters = [](const http::Request&, const api::PathParameters& path,
                                         http::Respond respond) {
            for (const auto& segment : path) {
                (void)accounts::username_for_lookup(segment);
                (void)api::parse_decimal(segment, 4294967295ULL);
            }
            respond({});
        };
        for (const char* pattern :
             {"/user/signin", "/users", "/users/{username}/achievements",
              "/users/{username}/score/{score}", "/users/{username}/runs",
              "/users/{username}/achievements/{id}", "/users/{username}/runs/best",
              "/users/{username}/runs/{run}/checkpoints"}) {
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
        router().dispatch({method, std::string(target), std::string(body), {}, {}},
                          [&](http::Response) { ++answers; });
    }
    if (answers != 2) __builtin_trap();  // every request is answered exactly once

    if (const auto form = api::read_sign_up(body);
        const auto* sign_up = std::get_if<api::SignUpForm>(&form)) {
        // A name accepted for a new account is stable: normalising it again changes nothing.
        const auto name = accounts::read_new_username(sign_up->username);
        if (const auto* accepted = std::get_if<storage::UserName>(&name)) {
            const auto again = accounts::read_new_username(accepted->display);
            const auto* same = std::get_if<storage::UserName>(&again);
            if (!same || same->display != accepted->display || same->key != accepted->key)
                __builtin_trap();
        }
        (void)accounts::email_problem(sign_up->email);
        (void)accounts::password_problem(sign_up->password);
    }
    (void)api::read_login(body);
    if (const auto read = api::read_run_proof(body);
        const auto* proof = std::get_if<api::RunProof>(&read)) {
        // The size limit holds before anything is decoded, whatever the text.
        constexpr std::size_t max_bytes = 64;
        if (proof->recording) {
            const auto bytes = runs::decode_recording(*proof->recording, max_bytes);
            if (bytes && bytes->size() > max_bytes) __builtin_trap();
        }
    }
    if (const auto read = api::read_checkpoint(body, 1024);
        const auto* checkpoint = std::get_if<api::CheckpointForm>(&read)) {
        // What is taken is within bounds, whatever the number's spelling.
        if (checkpoint->length == 0 || checkpoint->length > 1024 || checkpoint->sha256.size() != 64)
            __builtin_trap();
    }
    (void)http::find_cookie(body, "hexbuster_session");
    return 0;
}
