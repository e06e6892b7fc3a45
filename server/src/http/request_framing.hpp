#pragma once
// The framing rules a request header must meet before its body is read. Two parsers reading one
// byte stream differently (a proxy and this server) is how requests are smuggled, so anything
// but the plainest framing is refused.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hexbuster::http {

struct Framing {
    unsigned version = 11;                    // 10 or 11
    std::vector<std::string_view> hosts;      // every Host field
    std::vector<std::string_view> encodings;  // every Transfer-Encoding field
    std::vector<std::string_view> lengths;    // every Content-Length field
};

// Why the request must be refused (a 400, then the connection closes), or nothing: HTTP/1.1
// names exactly one Host; Transfer-Encoding is absent or exactly one `chunked` (HTTP/1.1 only,
// never beside Content-Length); at most one Content-Length.
std::optional<std::string> framing_problem(const Framing& framing);

}  // namespace hexbuster::http
