#pragma once

#include <string_view>

#include "common/outcome.hpp"
#include "user/user.hpp"

namespace hexbuster::user {

// Decodes the `user` argument out of a command's argument object (JSON text). Strict: all five
// keys, each once, with their exact JSON types, `topScore` a whole number that fits 32 unsigned
// bits; other keys are dropped. The failure message names the offending key and never quotes a
// value (the record holds a password).
Outcome<User> decode_user_argument(std::string_view arguments_json);

}  // namespace hexbuster::user
