/*
 * Turns a user record into a JSON object, password included, so the result must stay out of logs.
 */
#include "user/user.hpp"

#include <nlohmann/json.hpp>

namespace hexbuster::user {

nlohmann::json to_json(const User& user) {
    return {{"username", user.username},
            {"email", user.email},
            {"password", user.password},
            {"topScore", user.topScore},
            {"createdAt", user.createdAt}};
}

}  // namespace hexbuster::user
