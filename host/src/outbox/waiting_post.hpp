#pragma once

#include <string>

namespace hexbuster::outbox {

// A post waiting for delivery: everything needed to send it again, nothing more. Never a password
// or a cookie: the session cookie lives in the HTTP client's memory only.
struct WaitingPost {
    std::string user;  // whose post it is; sent only in that user's session
    std::string path;  // below the backend base URL, e.g. "/users/ada/score/120"
    std::string body;  // JSON text (run id and recording)

    bool operator==(const WaitingPost&) const = default;
};

}  // namespace hexbuster::outbox
