/*
 * Feeds raw page messages to a real bridge and checks both what the page is told and what happens
 * to the window. A message goes in as text, the bridge passes it to the dispatcher, the backend
 * fetch or the window, and the answer lands in a recorded reply. The shell has to run its queued
 * work before the reply is read, since some answers arrive that way. The shell records window
 * operations, so a refused message can be shown to have moved nothing.
 */
#include "bridge/bridge_host.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "recording_outbox.hpp"
#include "recording_shell.hpp"
#include "recording_sounds.hpp"

namespace hexbuster::bridge {
namespace {

using nlohmann::json;

// Both fields start empty, so a reply that was never answered differs from one resolved with JSON
// null, where `value` is set and holds null.
struct RecordedReply final : shell::PageReply {
    std::optional<json> value;
    std::optional<std::string> error;
    void resolve(const json& result) override { value = result; }
    // The text is copied because a string_view does not own its characters, and the test reads it
    // after `handle` has returned.
    void reject(std::string_view message) override { error = std::string(message); }
};

// Whether `value` is set picks the branch of the test: set means the message must resolve to it,
// empty means it must be rejected with `error`. `window_operations` is compared in both branches.
struct MessageCase {
    std::string name;
    std::string message;
    std::optional<json> value;  // expected resolution
    std::string error;          // else the expected rejection
    std::vector<std::string> window_operations;
};

class BridgeMessages : public testing::TestWithParam<MessageCase> {
  protected:
    // The window has to exist before a message is handled: the test reads `shell.main->operations`
    // in every case, even when no operation is expected.
    BridgeMessages() { shell.main.emplace(); }

    // Members are built in declaration order and destroyed in reverse. `sounds` and
    // `recorded_outbox` are built from `sound_log`, the dispatcher from the four before it, and
    // the bridge from nearly everything, so each must stay below what it is given.
    testing_support::RecordingShell shell;
    user::UserState user_state;
    std::vector<std::string> sound_log;
    testing_support::RecordingSounds sounds{sound_log};
    testing_support::RecordingOutbox recorded_outbox{sound_log};
    commands::CommandDispatcher dispatcher{shell, user_state, sounds, recorded_outbox};
    net::HttpClient client{1};
    // The base URL matches the one in the durable and bad-method cases, so those get past the
    // scope check and fail for their own reason. The outside-scope case uses another host.
    net::BackendFetch backend{"http://127.0.0.1:8787", client};
    // The bridge gets this real outbox, while the dispatcher above has the recording one.
    outbox::Outbox outbox{
        {.backend_base_url = "http://127.0.0.1:8787"}, std::nullopt, client, [](std::string_view) {
        }};
    BridgeHost bridge{dispatcher, backend, outbox, user_state, shell};
};

TEST_P(BridgeMessages, AnswerEveryMessageOnce) {
    auto reply = std::make_shared<RecordedReply>();
    bridge.handle(GetParam().message, reply);
    shell.run();  // answers that come back through the UI thread
    if (GetParam().value) {
        // Stops here when the reply is empty, as the next line dereferences it; the failure text
        // then shows the rejection, or "no answer" if neither callback ran.
        ASSERT_TRUE(reply->value) << reply->error.value_or("no answer");
        EXPECT_EQ(*reply->value, *GetParam().value);
    } else {
        ASSERT_TRUE(reply->error) << "resolved";
        // `rfind` with position 0 can match only at the start, so this is a prefix test: a reply
        // may carry further detail after the expected words.
        EXPECT_EQ(reply->error->rfind(GetParam().error, 0), 0u) << *reply->error;
    }
    EXPECT_EQ(shell.main->operations, GetParam().window_operations);
}

// In the third place `{}` leaves the optional empty and so expects a rejection, while
// `json(nullptr)` is a set optional holding null and expects success. `args` is JSON text inside a
// string, hence "{}" in quotes. The durable post is refused because each case starts with a fresh
// user state in which nobody has signed in. Names become GoogleTest names, so they must be unique
// and use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeMessages,
    testing::Values(
        MessageCase{"invoke",
                    R"({"kind":"invoke","command":"play","args":"{}"})",
                    json(nullptr),
                    "",
                    {"size 809x832", "frame on"}},
        MessageCase{"invoke_without_args",
                    R"({"kind":"invoke","command":"get_user"})",
                    json::parse(R"({"username":"","email":"","password":"","topScore":0,
                                    "createdAt":""})"),
                    "",
                    {}},
        MessageCase{"invoke_not_found",
                    R"({"kind":"invoke","command":"foo","args":"{}"})",
                    {},
                    "command foo not found",
                    {}},
        MessageCase{"invoke_without_command",
                    R"({"kind":"invoke"})",
                    {},
                    "invoke needs a command name",
                    {}},
        MessageCase{"fetch_outside_scope",
                    R"({"kind":"fetch","url":"https://example.com/x"})",
                    {},
                    "fetch refused: https://example.com/x is outside the backend",
                    {}},
        MessageCase{"fetch_bad_method",
                    R"({"kind":"fetch","url":"http://127.0.0.1:8787/x","method":"G T"})",
                    {},
                    "fetch: the method is not a valid HTTP method",
                    {}},
        MessageCase{"durable_needs_a_signed_in_user",
                    R"({"kind":"fetch","url":"http://127.0.0.1:8787/x","method":"POST",
                        "body":"{}","durable":true})",
                    {},
                    "a durable post needs a signed-in user",
                    {}},
        MessageCase{"durable_must_be_a_flag",
                    R"({"kind":"fetch","url":"http://127.0.0.1:8787/x","durable":"yes"})",
                    {},
                    "fetch: durable must be true or false",
                    {}},
        MessageCase{
            "drag", R"({"kind":"window","request":"start_drag"})", json(nullptr), "", {"drag"}},
        MessageCase{"maximise_refused",
                    R"({"kind":"window","request":"toggle_maximize"})",
                    {},
                    "window request toggle_maximize is not allowed",
                    {}},
        MessageCase{"resize_refused",
                    R"({"kind":"window","request":"set_size"})",
                    {},
                    "window request set_size is not allowed",
                    {}},
        MessageCase{"unknown_kind",
                    R"({"kind":"shell","command":"rm"})",
                    {},
                    "the host has no shell service",
                    {}},
        MessageCase{"not_json", "{", {}, "the host cannot read this message", {}},
        MessageCase{"not_an_object", "[1]", {}, "the host cannot read this message", {}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace hexbuster::bridge
