#pragma once
// The JSON bodies of sign-up and login, as the pages send them.

#include <nlohmann/json.hpp>
#include <string>

namespace hexbuster::testing {

inline std::string sign_up_body(const std::string& name, const std::string& email,
                                const std::string& password = "secret-words") {
    return nlohmann::json{{"username", name}, {"email", email}, {"password", password}}.dump();
}

inline std::string sign_up_body(const std::string& name) {
    return sign_up_body(name, name + "@example.org");
}

inline std::string login_body(const std::string& name,
                              const std::string& password = "secret-words") {
    return nlohmann::json{{"username", name}, {"password", password}}.dump();
}

}  // namespace hexbuster::testing
