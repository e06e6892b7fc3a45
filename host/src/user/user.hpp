#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace hexbuster::user {

// The signed-in user, exchanged with the pages and the backend as a JSON object with exactly these
// five keys. An empty `username` means nobody is signed in. The record carries a password, so it
// is never written to a log.
struct User {
    std::string username;
    std::string email;
    std::string password;
    std::uint32_t topScore = 0;
    std::string createdAt;

    bool operator==(const User&) const = default;
};

nlohmann::json to_json(const User& user);

}  // namespace hexbuster::user
