/*
 * Builds the responses that handlers send. Those with a body go through json_response:
 * error_response wraps a message for it, and the busy and throttled answers add a retry delay to
 * that error.
 */
#include "api/responses.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace hexbuster::api {

http::Response json_response(http::Status status, const nlohmann::json& body) {
    http::Response response;
    response.status = status;
    response.body = body.dump();
    return response;
}

http::Response no_content_response() {
    http::Response response;
    response.status = http::Status::no_content;
    return response;
}

http::Response error_response(http::Status status, std::string_view message) {
    return json_response(status, {{"error", message}});
}

http::Response busy_response() {
    auto response =
        error_response(http::Status::service_unavailable, "the server is busy, try again shortly");
    response.retry_after = std::chrono::seconds(1);
    return response;
}

http::Response throttled_response(std::chrono::seconds wait, std::string_view reason) {
    auto response = error_response(http::Status::too_many_requests, reason);
    // A wait of 0 s is raised to 1 s, so no client is told to retry at once; 30 s stays 30 s.
    response.retry_after = std::max(wait, std::chrono::seconds(1));
    return response;
}

}  // namespace hexbuster::api
