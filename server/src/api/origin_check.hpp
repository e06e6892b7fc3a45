#pragma once
#include <optional>

#include "http/message.hpp"

namespace hexbuster::api {

// Browsers name the sending page's origin on every cross-site write; a state-changing request
// whose Origin is not this server's own (the scheme it serves and the Host asked for) is refused
// with 403. Requests without the header (the desktop host, tools) pass.
std::optional<http::Response> foreign_origin_refusal(const http::Request& request, bool tls);

}  // namespace hexbuster::api
