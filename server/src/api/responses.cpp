#include "api/responses.hpp"

#include <nlohmann/json.hpp>

namespace hexbuster::api {

http::Response json_response(http::Status status, const nlohmann::json& body) {
    http::Response response;
    response.status = status;
    response.body = body.dump();
    return response;
}

http::Response error_response(http::Status status, std::string_view message) {
    return json_response(status, {{"error", message}});
}

}  // namespace hexbuster::api
