/*
 * Sends HTTP requests over blocking IPv4 loopback sockets and turns the raw replies into status,
 * headers and body. HttpClient::send opens a Connection, writes the text from request_bytes, reads
 * until the server closes, parses the result and keeps any cookie it set. A Connection can also be
 * used directly for several replies on one socket: received bytes gather in pending_, and
 * read_reply takes one reply at a time from its front. Failures to connect, send or find a whole
 * header surface as std::runtime_error.
 */
#include "support/http_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace hexbuster::testing {

Connection::Connection(int port, const char* source) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    // A server that stops answering fails the test instead of hanging it.
    const timeval patience{60, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding before connecting fixes the source address, and port 0 lets the kernel choose the
    // source port. A failed socket call is caught here too. The destructor does not run when a
    // constructor throws, so the descriptor is closed by hand.
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd_ >= 0) close(fd_);
        throw std::runtime_error("cannot connect to port " + std::to_string(port));
    }
}

Connection::~Connection() {
    close(fd_);
}

void Connection::write(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may accept only part of the bytes, hence the loop. MSG_NOSIGNAL turns writing to a
        // closed connection into an error return instead of a SIGPIPE that would end the test
        // program.
        const auto count = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) throw std::runtime_error("send failed");
        sent += static_cast<std::size_t>(count);
    }
}

bool Connection::receive_more() {
    char chunk[4096];
    const auto count = recv(fd_, chunk, sizeof chunk, 0);
    // Zero means the server closed the connection; a negative count is an error or the 60-second
    // timeout. Callers see the same false for each.
    if (count <= 0) return false;
    pending_.append(chunk, static_cast<std::size_t>(count));
    return true;
}

std::string Connection::read_to_end() {
    while (receive_more()) {
    }
    // Hands over the collected bytes and leaves pending_ empty.
    return std::exchange(pending_, {});
}

HttpReply Connection::read_reply() {
    while (true) {
        const auto header_end = pending_.find("\r\n\r\n");
        if (header_end != std::string::npos) {
            // The 4 keeps the blank line in the text, which parse_reply needs to find the end of
            // the headers. The body may still be incomplete here, so only the headers are used.
            const auto head = parse_reply(pending_.substr(0, header_end + 4));
            const auto length_header = head.headers.find("content-length");
            const auto length =
                length_header == head.headers.end() ? 0 : std::stoul(length_header->second);
            if (pending_.size() >= header_end + 4 + length) {
                auto reply = parse_reply(pending_.substr(0, header_end + 4 + length));
                // Bytes after this reply belong to the next one and stay for the next call. With
                // header_end at 100 and a length of 20, the first 124 bytes go.
                pending_.erase(0, header_end + 4 + length);
                return reply;
            }
        }
        if (!receive_more()) throw std::runtime_error("connection closed before a whole reply");
    }
}

HttpReply parse_reply(const std::string& raw) {
    HttpReply reply;
    const auto header_end = raw.find("\r\n\r\n");
    if (raw.size() < 12 || header_end == std::string::npos)
        throw std::runtime_error("no HTTP reply: " + raw);
    // In "HTTP/1.1 200" the code starts at offset 9 and is three digits long, which is why
    // anything under 12 bytes is rejected above.
    reply.status = std::stoi(raw.substr(9, 3));
    std::size_t line_start = raw.find("\r\n") + 2;
    // header_end is where the last header's own line break starts, so that header is still read
    // and the blank line is not.
    while (line_start < header_end) {
        const auto line_end = raw.find("\r\n", line_start);
        const auto line = raw.substr(line_start, line_end - line_start);
        const auto colon = line.find(':');
        auto name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        // Lower-case names make lookups independent of the server's spelling. A repeated header
        // keeps its last value.
        reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        line_start = line_end + 2;
    }
    reply.body = raw.substr(header_end + 4);
    return reply;
}

std::string request_bytes(const std::string& method, const std::string& target,
                          const std::string& body, const std::string& cookie) {
    // "Connection: close" makes the server end the connection after its reply; HttpClient::send
    // relies on that, as it reads to the end.
    std::string request =
        method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
    if (!body.empty()) request += "Content-Type: application/json\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return request;
}

HttpReply HttpClient::send(const std::string& method, const std::string& target,
                           const std::string& body) {
    Connection connection(port_, source_);
    connection.write(request_bytes(method, target, body, session_cookie));
    auto reply = parse_reply(connection.read_to_end());
    if (const auto cookie = reply.headers.find("set-cookie"); cookie != reply.headers.end()) {
        // Keeps only the name=value pair: "a=b; Path=/" becomes "a=b". A reply without Set-Cookie
        // leaves the stored cookie alone.
        session_cookie = cookie->second.substr(0, cookie->second.find(';'));
    }
    return reply;
}

}  // namespace hexbuster::testing
