#pragma once

#include <memory>
#include <string_view>

#include "commands/command_dispatcher.hpp"
#include "net/backend_fetch.hpp"
#include "outbox/outbox.hpp"
#include "shell/page_reply.hpp"
#include "shell/shell.hpp"
#include "user/user_state.hpp"

namespace hexbuster::bridge {

// The host's side of `window.host`: routes each page message (`invoke`, `fetch`, a direct window
// request) and answers it. This is the boundary for page input: a bad message is answered with an
// error, never thrown back into the shell; only a broken invariant stops the process.
class BridgeHost {
  public:
    BridgeHost(commands::CommandDispatcher& dispatcher, net::BackendFetch& fetch,
               outbox::Outbox& outbox, const user::UserState& user_state, shell::Shell& shell);

    void handle(std::string_view text, std::shared_ptr<shell::PageReply> reply);

  private:
    void invoke(const nlohmann::json& message, shell::PageReply& reply);
    void fetch(const nlohmann::json& message, std::shared_ptr<shell::PageReply> reply);
    void window_request(const nlohmann::json& message, shell::PageReply& reply);

    commands::CommandDispatcher& dispatcher_;
    net::BackendFetch& fetch_;
    outbox::Outbox& outbox_;
    const user::UserState& user_state_;
    shell::Shell& shell_;
};

}  // namespace hexbuster::bridge
