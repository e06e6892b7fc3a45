#pragma once
// Reading the JSON objects that the sign-up and login calls send.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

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

// The form, or the reason the body cannot be one (a 400). `topScore` and `createdAt` of a
// sign-up are not taken from the client: a new account starts at 0, created now.
std::variant<SignUpForm, std::string> read_sign_up(std::string_view body);
std::variant<LoginForm, std::string> read_login(std::string_view body);

}  // namespace hexbuster::api
