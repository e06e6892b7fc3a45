/*
 * Turns a stored account into the JSON object for the pages, renaming snake_case fields to
 * camelCase keys.
 */
#include "api/user_record.hpp"

namespace hexbuster::api {

nlohmann::json user_record(const storage::Account& account) {
    return {{"username", account.username},
            {"email", account.email},
            {"password", ""},
            {"topScore", account.top_score},
            {"createdAt", account.created_at}};
}

}  // namespace hexbuster::api
