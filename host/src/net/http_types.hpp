#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hexbuster::net {

struct HttpRequest {
    std::string method = "GET";
    std::string url{};
    std::vector<std::pair<std::string, std::string>> headers{};
    std::optional<std::string> body{};
};

struct HttpResponse {
    long status = 0;
    std::string body{};
    // The answer's Retry-After, in seconds (a date is turned into the seconds until it); absent
    // when the header is, and when it asks for no wait (0, a past date, unreadable).
    std::optional<long> retry_after_seconds{};
};

}  // namespace hexbuster::net
