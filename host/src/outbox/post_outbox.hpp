#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace hexbuster::outbox {

// What the page commands see of the outbox: logins arm a user's waiting posts, and the pages ask
// what still waits and what was delivered late.
class PostOutbox {
  public:
    virtual ~PostOutbox() = default;

    // `username` now has a live session (a page stored the user after logging in): that user's
    // waiting posts are sent, at once; everyone else's wait.
    virtual void signed_in(std::string_view username) = 0;
    // {"waiting": [{"path"}...], "delivered": [{"path", "status", "data"}...]} for `username`.
    // Each late delivery is reported once: reading hands it over.
    virtual nlohmann::json take_report(std::string_view username) = 0;
};

}  // namespace hexbuster::outbox
