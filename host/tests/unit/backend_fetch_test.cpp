#include "net/backend_fetch.hpp"

#include <gtest/gtest.h>

#include <future>
#include <optional>

#include "loopback_server.hpp"

namespace hexbuster::net {
namespace {

using nlohmann::json;

class BackendFetchTest : public testing::Test {
  protected:
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server.port()); }

    // The page's view of one fetch: the answer object or the failure message.
    Outcome<json> fetch(const json& message) {
        auto request = read_fetch_message(message);
        // A message refused while being read comes back as the same kind of failure as a request
        // that went wrong, so a test has to look at the error text to tell the two apart.
        if (!request) return Failure{request.error()};
        std::promise<Outcome<json>> answer;
        // The callback writes into a local promise by reference, so this function must not return
        // before it has run; the get() below does that waiting. A callback that never came would
        // hang the test, and a second call would make set_value throw.
        backend.fetch(std::move(request).value(),
                      [&answer](Outcome<json> result) { answer.set_value(std::move(result)); });
        return answer.get_future().get();
    }
    Outcome<json> get(const std::string& path) { return fetch({{"url", base() + path}}); }

    // Declaration order matters: base() asks the server for its port while `backend` is being
    // initialized, and `backend` also takes the client, so both must already exist. Destruction
    // runs the other way, with the server going last.
    testing_support::LoopbackServer server;
    HttpClient client;
    BackendFetch backend{base(), client};
};

TEST_F(BackendFetchTest, AnswersOkStatusAndParsedData) {
    const auto answer = get("/users");
    ASSERT_TRUE(answer.ok()) << answer.error();
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(answer.value(),
              (json{{"ok", true}, {"status", 200}, {"data", {{"path", "/users"}}}}));
}

TEST_F(BackendFetchTest, SendsTheBodyAsJson) {
    const auto answer = fetch({{"url", base() + "/user/login"},
                               {"method", "POST"},
                               {"body", R"({"username":"ada","password":"pw"})"}});
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value()["data"]["contentType"], "application/json");
    // Compared as parsed JSON, so key order and spacing in the echoed body do not matter.
    EXPECT_EQ(answer.value()["data"]["body"], (json{{"username", "ada"}, {"password", "pw"}}));
}

TEST_F(BackendFetchTest, KeepsTheSessionCookieForTheNextRequest) {
    // The empty cookie beforehand shows that the one seen at the end came from /session; the
    // fixture is new for each test, so no earlier test can have left one behind.
    EXPECT_EQ(get("/whoami").value()["data"]["cookie"], "");
    ASSERT_TRUE(get("/session").ok());
    EXPECT_EQ(get("/whoami").value()["data"]["cookie"], "session=s3cr3t");
}

TEST_F(BackendFetchTest, SendsNothingForAUrlOutsideTheBackend) {
    // Same port and same server, but written as localhost where the base says 127.0.0.1. The
    // refusal therefore rests on how the URL is written, not on where it would lead.
    const std::string same_server_other_name =
        "http://localhost:" + std::to_string(server.port()) + "/count";
    const auto refused = fetch({{"url", same_server_other_name}});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("outside the backend"), std::string::npos);
    // The count includes the request that asks for it, so 1 means the refused fetch never reached
    // the server; had it been sent, this would read 2.
    EXPECT_EQ(get("/count").value()["data"]["requests"], 1) << "only this request arrived";
}

struct AnswerCase {
    std::string name;
    std::string path;
    json answer;  // null: the fetch fails
};

// Adds the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class FetchAnswers : public BackendFetchTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(FetchAnswers, ShapeTheBodyLikeThePagesExpect) {
    const auto answer = get(GetParam().path);
    // Only a null in place of the whole answer means failure. The redirect case has an answer
    // object whose `data` is null, so it takes the other branch and must succeed.
    if (GetParam().answer.is_null()) {
        EXPECT_FALSE(answer.ok());
    } else {
        ASSERT_TRUE(answer.ok()) << answer.error();
        EXPECT_EQ(answer.value(), GetParam().answer);
    }
}

// A body that is not JSON fails the fetch under a success status but is passed on as a string
// under an error status. An HTTP error is still a successful outcome with `ok` false: /missing
// gives status 404 and its JSON.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchAnswers,
    testing::Values(AnswerCase{"empty_success_is_empty_object",
                               "/empty",
                               {{"ok", true}, {"status", 200}, {"data", json::object()}}},
                    AnswerCase{"non_json_success_fails", "/text", nullptr},
                    AnswerCase{
                        "error_status_keeps_its_json",
                        "/missing",
                        {{"ok", false}, {"status", 404}, {"data", {{"error", "no such thing"}}}}},
                    AnswerCase{"error_status_text_is_handed_over",
                               "/missing-text",
                               {{"ok", false}, {"status", 404}, {"data", "Not Found"}}},
                    AnswerCase{"redirects_are_not_followed",
                               "/redirect",
                               {{"ok", false}, {"status", 302}, {"data", nullptr}}}),
    [](const auto& test) { return test.param.name; });

// The wait a throttled or busy backend asks for reaches the page as whole seconds; a date is
// turned into the seconds until it. A Retry-After that asks for no wait is left out.
struct RetryAfterCase {
    std::string name;
    std::string path;
    std::optional<long> at_least;  // nullopt: the answer has no retryAfter
    // Read only when at_least is set, so the cases that expect no retryAfter leave it out.
    long at_most = 0;
};

class FetchRetryAfter : public BackendFetchTest,
                        public testing::WithParamInterface<RetryAfterCase> {};

// Both bounds are inclusive. With "/retry-after/429/seconds/30" they are 30 and 30, so only 30
// passes; with "/retry-after/429/date/120" they are 100 and 121, so 119 passes and 122 does not.
TEST_P(FetchRetryAfter, ReachesThePageInSeconds) {
    const auto answer = get(GetParam().path);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value()["data"], (json{{"error", "wait"}}));
    const auto retry_after = answer.value().find("retryAfter");
    if (!GetParam().at_least) {
        EXPECT_EQ(retry_after, answer.value().end()) << answer.value().dump();
        // Leaves before the checks below, which dereference the iterator and need it to point at a
        // value.
        return;
    }
    ASSERT_NE(retry_after, answer.value().end()) << answer.value().dump();
    // A wait given as a string or as a fraction such as 30.0 fails here, before get<long>() could
    // convert the number.
    ASSERT_TRUE(retry_after->is_number_integer()) << answer.value().dump();
    EXPECT_GE(retry_after->get<long>(), *GetParam().at_least);
    EXPECT_LE(retry_after->get<long>(), GetParam().at_most);
}

// A date is read against the clock when the answer arrives, a second or so after the server wrote
// it, and in whole seconds of a coarser clock than the stand-in's (time() may still show the
// second before the one the stand-in wrote from): the date cases allow a second either way.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchRetryAfter,
    testing::Values(
        RetryAfterCase{"throttled_seconds", "/retry-after/429/seconds/30", 30, 30},
        RetryAfterCase{"busy_one_second", "/retry-after/503/seconds/1", 1, 1},
        RetryAfterCase{"busy_an_hour", "/retry-after/503/seconds/3600", 3600, 3600},
        RetryAfterCase{"throttled_until_a_date", "/retry-after/429/date/120", 100, 121},
        RetryAfterCase{"busy_until_a_date", "/retry-after/503/date/7200", 7180, 7201},
        RetryAfterCase{"without_the_header", "/retry-after/503/none", std::nullopt},
        RetryAfterCase{"zero_asks_for_no_wait", "/retry-after/429/seconds/0", std::nullopt},
        RetryAfterCase{"a_past_date_asks_for_no_wait", "/retry-after/503/date/-60", std::nullopt},
        RetryAfterCase{"unreadable_is_left_out", "/retry-after/429/seconds/soon", std::nullopt},
        RetryAfterCase{"negative_is_left_out", "/retry-after/503/seconds/-5", std::nullopt}),
    [](const auto& test) { return test.param.name; });

TEST(FetchMessages, RefuseWhatWouldForgeARequest) {
    // Valid by itself, so in the messages that carry it the refusal must come from the other
    // field: a line break in the method or a header value, a space in a header name, a header
    // value that is a number, or a body that is not a string. The first message is refused for
    // having no url.
    const json url = "http://127.0.0.1:8787/x";
    for (const json& message :
         {json{{"method", "GET"}}, json{{"url", url}, {"method", "GET / HTTP/1.1\r\nX: y"}},
          json{{"url", url}, {"headers", {{"X-A", "1\r\nCookie: stolen"}}}},
          json{{"url", url}, {"headers", {{"Bad Name", "1"}}}},
          json{{"url", url}, {"headers", {{"X-A", 1}}}},
          json{{"url", url}, {"body", json::object()}}}) {
        EXPECT_FALSE(read_fetch_message(message).ok()) << message.dump();
    }
}

TEST(FetchMessages, FailsWithoutAServer) {
    HttpClient client;
    BackendFetch backend("http://127.0.0.1:9", client);  // the discard port: nothing listens
    std::promise<Outcome<json>> answer;
    HttpRequest request;
    // Lies under the backend's base, so the scope check lets it through and the error comes from
    // the connection attempt, which the "request failed" text confirms.
    request.url = "http://127.0.0.1:9/users";
    backend.fetch(std::move(request),
                  [&answer](Outcome<json> result) { answer.set_value(std::move(result)); });
    const auto result = answer.get_future().get();
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("request failed"), std::string::npos);
}

}  // namespace
}  // namespace hexbuster::net
