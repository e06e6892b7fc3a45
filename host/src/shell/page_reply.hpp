#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace hexbuster::shell {

// The answer to one page message: the page's promise resolves with a JSON value or rejects with an
// error carrying the message. Answered exactly once, on the UI thread.
class PageReply {
  public:
    virtual ~PageReply() = default;
    virtual void resolve(const nlohmann::json& value) = 0;
    virtual void reject(std::string_view message) = 0;
};

// Receives every message a page of the app origin sends to the host (JSON text).
using PageMessageHandler =
    std::function<void(std::string_view message, std::shared_ptr<PageReply> reply)>;

}  // namespace hexbuster::shell
