#pragma once
// A small HTTP/1.1 client over plain sockets, one connection per request, that keeps the
// session cookie as the desktop host does.

#include <map>
#include <stdexcept>
#include <string>

namespace hexbuster::testing {

struct HttpReply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// An open TCP connection to 127.0.0.1:port; closes on destruction.
class Connection {
  public:
    // source: the local address to connect from (any 127.x.y.z reaches the server on loopback),
    // so tests can stand for several clients.
    explicit Connection(int port, const char* source = "127.0.0.1");
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void write(const std::string& bytes);
    // Reads until the server closes the connection.
    std::string read_to_end();
    // Reads exactly one reply (by its Content-Length), leaving the connection open.
    HttpReply read_reply();
    int native_handle() const { return fd_; }

  private:
    bool receive_more();

    int fd_;
    std::string pending_;
};

HttpReply parse_reply(const std::string& raw);

class HttpClient {
  public:
    explicit HttpClient(int port, const char* source = "127.0.0.1")
        : port_(port), source_(source) {}

    HttpReply send(const std::string& method, const std::string& target,
                   const std::string& body = "");

    // The cookie the last login or sign-up set, sent with every later request.
    std::string session_cookie;

  private:
    int port_;
    const char* source_;
};

// The request bytes `send` writes, for tests that need to write them slowly or repeatedly.
std::string request_bytes(const std::string& method, const std::string& target,
                          const std::string& body, const std::string& cookie);

}  // namespace hexbuster::testing
