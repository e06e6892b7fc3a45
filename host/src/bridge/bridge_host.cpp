/*
 * Takes the JSON text a page sends, picks a service by its `kind` string and answers through the
 * PageReply that came with it. Commands and window requests are answered before handle() returns.
 * A fetch instead moves the reply into a callback, which answers later from a task posted to the
 * UI thread. The services are held by reference, so they must outlive this object and the
 * callbacks it hands out.
 */
#include "bridge/bridge_host.hpp"

#include <string>
#include <utility>

#include "common/fatal_error.hpp"
#include "shell/main_window.hpp"

namespace hexbuster::bridge {
namespace {

using nlohmann::json;

// The pointer reaches into `message`, so it is good only while the message lives. A missing key
// and a value of another type both give null.
const std::string* string_field(const json& message, std::string_view key) {
    const auto field = message.find(key);
    return field != message.end() && field->is_string() ? &field->get_ref<const std::string&>()
                                                        : nullptr;
}

}  // namespace

BridgeHost::BridgeHost(commands::CommandDispatcher& dispatcher, net::BackendFetch& fetch,
                       outbox::Outbox& outbox, const user::UserState& user_state,
                       shell::Shell& shell)
    : dispatcher_(dispatcher),
      fetch_(fetch),
      outbox_(outbox),
      user_state_(user_state),
      shell_(shell) {}

void BridgeHost::handle(std::string_view text, std::shared_ptr<shell::PageReply> reply) {
    try {
        // With exceptions off, malformed text yields a discarded value, which is not an object and
        // so ends in the "cannot read" rejection below.
        const json message = json::parse(text, nullptr, /*allow_exceptions=*/false);
        const std::string* kind = message.is_object() ? string_field(message, "kind") : nullptr;
        if (kind == nullptr) {
            reply->reject("the host cannot read this message");
        } else if (*kind == "invoke") {
            invoke(message, *reply);
        } else if (*kind == "fetch") {
            fetch(message, std::move(reply));
        } else if (*kind == "window") {
            window_request(message, *reply);
        } else {
            reply->reject("the host has no " + *kind + " service");
        }
    } catch (const FatalError& error) {
        // FatalError is itself a std::exception, so this handler has to come first; in the other
        // order a broken invariant would only be reported to the page.
        stop_process(error.what());
    } catch (const std::exception& error) {
        reply->reject(error.what());
    }
}

void BridgeHost::invoke(const json& message, shell::PageReply& reply) {
    const std::string* command = string_field(message, "command");
    const std::string* arguments = string_field(message, "args");
    if (command == nullptr) {
        reply.reject("invoke needs a command name");
        return;
    }
    // `args` is JSON text inside a string, not a nested object. When it is absent or not a string,
    // the command sees an empty object.
    const auto result = dispatcher_.dispatch(*command, arguments ? *arguments : "{}");
    if (result) {
        reply.resolve(result.value());
    } else {
        reply.reject(result.error());
    }
}

void BridgeHost::fetch(const json& message, std::shared_ptr<shell::PageReply> reply) {
    auto request = net::read_fetch_message(message);
    if (!request) {
        reply->reject(request.error());
        return;
    }
    // Checked before the reply is moved into the callback below, since after that this method can
    // no longer reject.
    const auto durable = message.find("durable");
    if (durable != message.end() && !durable->is_boolean()) {
        reply->reject("fetch: durable must be true or false");
        return;
    }
    // The answer comes back on a worker thread; the page's reply may only be touched on the UI
    // thread, and it is answered there even when the page that asked is gone.
    auto answer_on_ui = [this, reply = std::move(reply)](Outcome<json> answer) mutable {
        // The lambda is mutable so that it can move its captures on into the UI task; it can
        // therefore deliver one answer only.
        shell_.post_to_ui([reply = std::move(reply), answer = std::move(answer)] {
            if (answer) {
                reply->resolve(answer.value());
            } else {
                reply->reject(answer.error());
            }
        });
    };
    if (durable != message.end() && durable->get<bool>()) {
        // The post is filed under the name of the user stored at the moment of the request.
        outbox_.post(user_state_.copy().username, std::move(request).value(),
                     std::move(answer_on_ui));
    } else {
        // A URL outside the backend runs the callback at once on this thread; its rejection still
        // goes through post_to_ui like any other answer.
        fetch_.fetch(std::move(request).value(), std::move(answer_on_ui));
    }
}

void BridgeHost::window_request(const json& message, shell::PageReply& reply) {
    const std::string* request = string_field(message, "request");
    // Pages change the window only through the commands; the one direct request left to them is
    // moving it from a drag region.
    if (request != nullptr && *request == "start_drag") {
        shell::main_window(shell_).begin_drag();
        reply.resolve(nullptr);
        return;
    }
    reply.reject("window request " + (request ? *request : std::string("(none)")) +
                 " is not allowed");
}

}  // namespace hexbuster::bridge
