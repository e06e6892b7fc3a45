#pragma once
#include <nlohmann/json.hpp>

#include "storage/store.hpp"

namespace hexbuster::api {

// The User record the pages keep: the five fields, the password always empty.
nlohmann::json user_record(const storage::Account& account);

}  // namespace hexbuster::api
