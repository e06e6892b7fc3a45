/*
 * Holds its own references to the reply and the JavaScript context from construction to
 * destruction, so the answer can come after the message callback has returned. Both ways of
 * answering set answered_, which the destructor checks.
 */
#include "shell/gtk/script_reply.hpp"

#include <cassert>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/gtk/gobject_ptr.hpp"

namespace hexbuster::shell::gtk {

ScriptReply::ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(static_cast<JSCContext*>(g_object_ref(context))) {}

ScriptReply::~ScriptReply() {
    // Has to come before the unrefs, because reject still uses reply_.
    if (!answered_) reject("the host dropped this request");
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
}

void ScriptReply::resolve(const nlohmann::json& value) {
    assert(!answered_);
    answered_ = true;
    // Text that is not valid UTF-8 (from a backend answer) is replaced rather than thrown on.
    const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The parsed value is released here, after the reply has been given it.
    const GObjectPtr<JSCValue> result(jsc_value_new_from_json(context_, text.c_str()));
    webkit_script_message_reply_return_value(reply_, result.get());
}

void ScriptReply::reject(std::string_view message) {
    assert(!answered_);
    answered_ = true;
    webkit_script_message_reply_return_error_message(reply_, std::string(message).c_str());
}

}  // namespace hexbuster::shell::gtk
