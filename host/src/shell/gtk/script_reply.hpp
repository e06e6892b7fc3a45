#pragma once

#include <webkit2/webkit2.h>

#include "shell/page_reply.hpp"

namespace hexbuster::shell::gtk {

// A page's pending bridge promise. Values are built in the message's own JavaScript context
// (a fresh context crashes the UI process after a few thousand replies). A reply dropped
// unanswered rejects the promise rather than leaving it pending forever.
class ScriptReply final : public PageReply {
  public:
    ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context);
    ~ScriptReply() override;
    ScriptReply(const ScriptReply&) = delete;
    ScriptReply& operator=(const ScriptReply&) = delete;

    void resolve(const nlohmann::json& value) override;
    void reject(std::string_view message) override;

  private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
    bool answered_ = false;
};

}  // namespace hexbuster::shell::gtk
