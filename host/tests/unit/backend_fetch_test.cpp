#include "net/backend_fetch.hpp"

#include <gtest/gtest.h>

#include <future>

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
        if (!request) return Failure{request.error()};
        std::promise<Outcome<json>> answer;
        backend.fetch(std::move(request).value(),
                      [&answer](Outcome<json> result) { answer.set_value(std::move(result)); });
        return answer.get_future().get();
    }
    Outcome<json> get(const std::string& path) { return fetch({{"url", base() + path}}); }

    testing_support::LoopbackServer server;
    HttpClient client;
    BackendFetch backend{base(), client};
};

TEST_F(BackendFetchTest, AnswersOkStatusAndParsedData) {
    const auto answer = get("/users");
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(),
              (json{{"ok", true}, {"status", 200}, {"data", {{"path", "/users"}}}}));
}

TEST_F(BackendFetchTest, SendsTheBodyAsJson) {
    const auto answer = fetch({{"url", base() + "/user/login"},
                               {"method", "POST"},
                               {"body", R"({"username":"ada","password":"pw"})"}});
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value()["data"]["contentType"], "application/json");
    EXPECT_EQ(answer.value()["data"]["body"], (json{{"username", "ada"}, {"password", "pw"}}));
}

TEST_F(BackendFetchTest, KeepsTheSessionCookieForTheNextRequest) {
    EXPECT_EQ(get("/whoami").value()["data"]["cookie"], "");
    ASSERT_TRUE(get("/session").ok());
    EXPECT_EQ(get("/whoami").value()["data"]["cookie"], "session=s3cr3t");
}

TEST_F(BackendFetchTest, SendsNothingForAUrlOutsideTheBackend) {
    const std::string same_server_other_name =
        "http://localhost:" + std::to_string(server.port()) + "/count";
    const auto refused = fetch({{"url", same_server_other_name}});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("outside the backend"), std::string::npos);
    EXPECT_EQ(get("/count").value()["data"]["requests"], 1) << "only this request arrived";
}

struct AnswerCase {
    std::string name;
    std::string path;
    json answer;  // null: the fetch fails
};

class FetchAnswers : public BackendFetchTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(FetchAnswers, ShapeTheBodyLikeThePagesExpect) {
    const auto answer = get(GetParam().path);
    if (GetParam().answer.is_null()) {
        EXPECT_FALSE(answer.ok());
    } else {
        ASSERT_TRUE(answer.ok()) << answer.error();
        EXPECT_EQ(answer.value(), GetParam().answer);
    }
}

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

TEST(FetchMessages, RefuseWhatWouldForgeARequest) {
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
    request.url = "http://127.0.0.1:9/users";
    backend.fetch(std::move(request),
                  [&answer](Outcome<json> result) { answer.set_value(std::move(result)); });
    const auto result = answer.get_future().get();
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("request failed"), std::string::npos);
}

}  // namespace
}  // namespace hexbuster::net
