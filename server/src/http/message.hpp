#pragma once
// The plain request and response the routes work with, free of any network library, so that
// everything but the listener compiles quickly and can be fuzzed.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hexbuster::http {

enum class Status : int {
    ok = 200,
    created = 201,
    accepted = 202,
    no_content = 204,
    not_modified = 304,
    bad_request = 400,
    unauthorized = 401,
    forbidden = 403,
    not_found = 404,
    method_not_allowed = 405,
    conflict = 409,
    payload_too_large = 413,
    unprocessable_entity = 422,
    too_many_requests = 429,
    request_header_fields_too_large = 431,
    internal_server_error = 500,
    not_implemented = 501,
    service_unavailable = 503,
};

struct Request {
    std::string method;
    std::string target;
    std::string body;
    std::string cookie_header;
    std::string client_address;  // the peer's IP address as text
    // The headers the browser edition reads: same-origin checks, encodings, revalidation.
    std::string host;
    std::string origin;
    std::string accept_encoding;
    std::string if_none_match;
    std::string user_agent;  // for the label of a new session
};

struct Response {
    Status status = Status::ok;
    std::string body;  // JSON unless content_type says otherwise
    std::optional<std::string> set_cookie;
    std::optional<std::string> allow;                 // the methods a 405 names
    std::optional<std::chrono::seconds> retry_after;  // a 429 or 503: when to try again
    const char* content_type = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;  // any further ones
};

// Called exactly once per request, from any thread; the listener hands the answer back to the
// connection's own thread.
using Respond = std::function<void(Response)>;
using RequestHandler = std::function<void(Request, Respond)>;
// The largest body the listener reads for a request line, asked once its header is in.
using BodyLimit = std::function<std::uint64_t(std::string_view method, std::string_view target)>;

}  // namespace hexbuster::http
