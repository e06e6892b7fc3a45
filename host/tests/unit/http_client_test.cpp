/*
 * Drives a real HttpClient against a server process on the loopback interface, so size limits,
 * headers and shutdown are checked over actual sockets. The fixture starts one server per test and
 * turns the callback interface into a blocking call: a completion fulfils a promise, and the test
 * waits on its future. The shutdown test can't block like that, because its completions must not
 * run, so it counts them instead.
 */
#include "net/http_client.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "loopback_server.hpp"

namespace hexbuster::net {
namespace {

class HttpClientTest : public testing::Test {
  protected:
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server.port()) + path;
    }
    Outcome<HttpResponse> send(HttpClient& client, std::string method, const std::string& path) {
        std::promise<Outcome<HttpResponse>> answer;
        // The completion holds a reference to a promise on this stack frame. That works because
        // get() below doesn't return until the completion has run. A request whose completion
        // never runs would block here for good, so the shutdown test calls client.send directly.
        client.send(
            {.method = std::move(method), .url = url(path)},
            [&answer](Outcome<HttpResponse> result) { answer.set_value(std::move(result)); });
        return answer.get_future().get();
    }

    testing_support::LoopbackServer server;
};

struct BodyCase {
    const char* name;
    const char* path;
    bool fits;
};

class BodySizes : public HttpClientTest, public testing::WithParamInterface<BodyCase> {};

TEST_P(BodySizes, AreCappedAtOneMebibyteOnceDecompressed) {
    HttpClient client(1);
    const auto answer = send(client, "GET", GetParam().path);
    if (GetParam().fits) {
        ASSERT_TRUE(answer.ok()) << answer.error();
        // The limit is inclusive: 1048576 bytes pass and 1048577 fail. The gzip cases are judged
        // by their unpacked size, so two_mib_gzip fails however few bytes cross the wire.
        EXPECT_EQ(answer.value().body.size(), HttpClient::kMaxBodyBytes);
    } else {
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error(), "request failed: the answer is larger than 1024 KiB");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, BodySizes,
                         testing::Values(BodyCase{"two_mib", "/large/2097152", false},
                                         BodyCase{"two_mib_gzip", "/large/2097152/gzip", false},
                                         BodyCase{"one_mib_more_by_one", "/large/1048577", false},
                                         BodyCase{"one_mib", "/large/1048576", true},
                                         BodyCase{"one_mib_gzip", "/large/1048576/gzip", true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(HttpClientTest, ReadsRetryAfterInSeconds) {
    HttpClient client(1);
    const auto answer = send(client, "POST", "/status/503/x");
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value().status, 503);
    EXPECT_EQ(answer.value().retry_after_seconds, 7);
    // An answer without the header has to give an empty optional, not 0, which would read as a
    // server asking for an immediate retry.
    EXPECT_EQ(send(client, "GET", "/users").value().retry_after_seconds, std::nullopt);
}

TEST_F(HttpClientTest, ShutdownAbandonsAnAnswerThatNeverComesAndWhatWaitsBehindIt) {
    std::atomic<int> completions = 0;
    {
        // This scope destroys the client before the count is read, so completions run by its
        // destructor would be counted too.
        HttpClient client(1);
        client.send({.url = url("/never")}, [&](const Outcome<HttpResponse>&) { ++completions; });
        client.send({.url = url("/users")}, [&](const Outcome<HttpResponse>&) { ++completions; });
        // Wait until the server holds the first request, so the shutdown meets it in flight.
        HttpClient observer(1);
        // The poll needs a client of its own, since the first one is occupied by the request that
        // gets no answer.
        while (nlohmann::json::parse(send(observer, "GET", "/count").value().body)["requests"]
                   .get<int>() < 2) {
            std::this_thread::yield();
        }
        client.shutdown();  // returns without waiting for the transfer's own 30 s timeout
        // A request handed in after the shutdown must be dropped silently as well.
        client.send({.url = url("/users")}, [&](const Outcome<HttpResponse>&) { ++completions; });
    }
    EXPECT_EQ(completions, 0) << "no completion runs once the client is shut down";
}

}  // namespace
}  // namespace hexbuster::net
