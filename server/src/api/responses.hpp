#pragma once
#include <chrono>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "http/message.hpp"

namespace hexbuster::api {

http::Response json_response(http::Status status, const nlohmann::json& body);
// 204 with no body.
http::Response no_content_response();
// {"error": message}
http::Response error_response(http::Status status, std::string_view message);
// 503 with Retry-After: a bounded queue is full.
http::Response busy_response();
// 429 with Retry-After: too many attempts from this name or address, or of what `reason` says.
http::Response throttled_response(
    std::chrono::seconds wait,
    std::string_view reason = "too many attempts, wait a little and try again");

}  // namespace hexbuster::api
