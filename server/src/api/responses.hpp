#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "http/message.hpp"

namespace hexbuster::api {

http::Response json_response(http::Status status, const nlohmann::json& body);
// {"error": message}
http::Response error_response(http::Status status, std::string_view message);

}  // namespace hexbuster::api
