#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hexbuster::net {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;
};

struct HttpResponse {
    long status = 0;
    std::string body;
};

}  // namespace hexbuster::net
