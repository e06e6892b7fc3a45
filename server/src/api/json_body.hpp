#pragma once
// Reading the JSON objects that the sign-up, login and run-carrying calls send.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hexbuster::api {

struct SignUpForm {
    std::string username;
    std::string email;
    std::string password;
};

struct LoginForm {
    std::string username;
    std::string password;
};

// A JSON object's string members `keys`, in that order (the account calls' small forms), or the
// reason the body is not such an object.
std::variant<std::vector<std::string>, std::string> read_string_fields(
    std::string_view body, std::initializer_list<const char*> keys);

// What a write carries to prove it: the run's id and, where a replay is needed, its recording
// so far (base64).
struct RunProof {
    std::string run_id;
    std::optional<std::string> recording;
};

// The form, or the reason the body cannot be one (a 400). `topScore` and `createdAt` of a
// sign-up are not taken from the client: a new account starts at 0, created now.
std::variant<SignUpForm, std::string> read_sign_up(std::string_view body);
std::variant<LoginForm, std::string> read_login(std::string_view body);
// {"run": "<id>", "recording": "<base64>"}; the recording may be left out.
std::variant<RunProof, std::string> read_run_proof(std::string_view body);

// What a checkpoint post carries: a prefix of the recording so far, by its length and digest.
struct CheckpointForm {
    std::uint64_t length = 0;
    std::string sha256;  // 64 lower-case hex digits
};

// {"length": <whole number 1 to max_length>, "sha256": "<64 lower-case hex digits>"}.
std::variant<CheckpointForm, std::string> read_checkpoint(std::string_view body,
                                                          std::uint64_t max_length);

}  // namespace hexbuster::api
