#pragma once
// The network side: HTTP/1.1 (or HTTPS) with keep-alive on one event loop per core. The only
// unit that includes Boost.Beast, which is slow to compile; everything it calls is plain C++.

#include <cstdint>
#include <memory>
#include <string>

#include "http/message.hpp"

namespace hexbuster::http {

struct ListenerSettings {
    std::string host;
    std::uint16_t port = 0;  // 0: any free port
    std::string tls_cert;    // empty: plain HTTP
    std::string tls_key;
    std::size_t threads = 1;
    // Open connections at most; at the cap the listener stops accepting until one closes.
    std::size_t max_connections = 1000;
    BodyLimit body_limit;  // empty: request_limits.hpp's body_limit for every request
};

class HttpServer {
  public:
    // Binds and listens at once; throws std::runtime_error with a clear message when it cannot.
    HttpServer(const ListenerSettings& settings, RequestHandler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // A further plain-HTTP address with a handler of its own (operations: health, metrics).
    // Answers "HOST:PORT" as bound; throws like the constructor.
    std::string add_listener(const std::string& host, std::uint16_t port, RequestHandler handler);

    // "HOST:PORT" as actually bound.
    std::string bound_address() const;
    // Connections open right now, on every address.
    std::size_t open_connections() const;

    // Serves until SIGINT or SIGTERM; then stops accepting, lets requests in flight finish and
    // returns once every connection has closed.
    void run();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hexbuster::http
