/*
 * Makes one TLS exchange per call: it verifies the server against the given certificate file,
 * sends the request and collects the reply until reading ends.
 */
#include "support/tls_client.hpp"

#include <openssl/ssl.h>

#include <memory>
#include <stdexcept>

#include "support/http_client.hpp"

namespace hexbuster::testing {

std::string tls_exchange(int port, const std::string& certificate_file,
                         const std::string& request) {
    const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(
        SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    // With SSL_VERIFY_PEER, SSL_connect fails when the server's certificate does not verify.
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_load_verify_locations(context.get(), certificate_file.c_str(), nullptr) != 1) {
        throw std::runtime_error("cannot load " + certificate_file);
    }
    // Declared before `tls`, so the TLS object is freed while its socket is still open.
    Connection connection(port);
    const std::unique_ptr<SSL, decltype(&SSL_free)> tls(SSL_new(context.get()), SSL_free);
    SSL_set_fd(tls.get(), connection.native_handle());
    SSL_set1_host(tls.get(), "127.0.0.1");
    if (SSL_connect(tls.get()) != 1) throw std::runtime_error("TLS handshake failed");
    if (SSL_write(tls.get(), request.data(), static_cast<int>(request.size())) <= 0) {
        throw std::runtime_error("TLS write failed");
    }
    std::string received;
    char chunk[4096];
    while (true) {
        const int count = SSL_read(tls.get(), chunk, sizeof chunk);
        // A close and a read error both end the loop, so a reply cut short is returned as far as
        // it came.
        if (count <= 0) return received;
        received.append(chunk, static_cast<std::size_t>(count));
    }
}

}  // namespace hexbuster::testing
