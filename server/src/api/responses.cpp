#include "api/responses.hpp"

#include <nlohmann/json.hpp>

namespace hexbuster::api {

http::Response json_response(http::Status status, const nlohmann::json& body) {
    return {status, body.dump(), std::nullopt, std::nullopt, std::nullopt};
}

http::Response error_response(http::Status status, std::string_view message) {
    return json_response(status, {{"error", message}});
}

}  // namespace hexbuster::api
