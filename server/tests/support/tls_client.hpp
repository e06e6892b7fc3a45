#pragma once
#include <string>

namespace hexbuster::testing {

// Sends raw request bytes over TLS to 127.0.0.1:port, trusting only `certificate_file`, and
// answers everything the server sent until it closed.
std::string tls_exchange(int port, const std::string& certificate_file, const std::string& request);

}  // namespace hexbuster::testing
