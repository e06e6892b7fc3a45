// Guessing and flooding: password guesses and sign-ups are throttled, and a flood of logins is
// told "busy" at once instead of queueing without end.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/account_bodies.hpp"
#include "support/http_client.hpp"
#include "support/running_server.hpp"
#include "support/until_throttled.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;

class Abuse : public RunningServer {};

TEST_P(Abuse, PasswordGuessesAreThrottledAlikeForKnownAndUnknownNames) {
    ASSERT_EQ(HttpClient(port()).send("POST", "/user/signin", sign_up_body("alice")).status, 201);
    for (const char* name : {"alice", "nobody"}) {
        // Each guess from its own address: the limit per name holds whoever guesses.
        int address = 10;
        const auto [allowed, refused] = until_throttled([&] {
            const auto source = "127.0.0." + std::to_string(address++);
            auto reply = HttpClient(port(), source.c_str())
                             .send("POST", "/user/login", login_body(name, "wrong"));
            EXPECT_TRUE(reply.status == 401 || reply.status == 429) << name << reply.body;
            return reply;
        });
        // Ten at once; more only if the machine is so slow that the bucket refilled meanwhile.
        EXPECT_GE(allowed, 10) << name;
        ASSERT_EQ(refused.status, 429) << name << ": never throttled";
        EXPECT_GE(std::stoi(refused.headers.at("retry-after")), 1) << name;
        EXPECT_TRUE(Json::parse(refused.body)["error"].is_string()) << refused.body;
    }
}

TEST_P(Abuse, SignUpsAreThrottledPerAddress) {
    int number = 0;
    const auto [allowed, refused] = until_throttled([&] {
        return HttpClient(port(), "127.0.0.2")
            .send("POST", "/user/signin", sign_up_body("user" + std::to_string(number++)));
    });
    EXPECT_GE(allowed, 20);
    ASSERT_EQ(refused.status, 429) << "never throttled";
    EXPECT_TRUE(refused.headers.contains("retry-after"));
    EXPECT_EQ(
        HttpClient(port(), "127.0.0.3").send("POST", "/user/signin", sign_up_body("other")).status,
        201)
        << "another address is not held up";
}

TEST_P(Abuse, AFloodOfLoginsIsToldBusyInsteadOfQueueingWithoutEnd) {
    // 300 logins at once, spread over addresses and names so that no throttle stops them first.
    std::vector<std::unique_ptr<Connection>> flood;
    for (int i = 0; i < 300; ++i) {
        const auto source = "127.0.1." + std::to_string(i % 10 + 1);
        flood.push_back(std::make_unique<Connection>(port(), source.c_str()));
        flood.back()->write(request_bytes("POST", "/user/login",
                                          login_body("flood" + std::to_string(i), "wrong"), ""));
    }
    std::map<int, int> statuses;
    for (auto& connection : flood) {
        const auto reply = parse_reply(connection->read_to_end());
        ++statuses[reply.status];
        if (reply.status == 503) {
            EXPECT_TRUE(reply.headers.contains("retry-after"));
        }
    }
    EXPECT_GT(statuses[503], 0) << "no login was refused as busy";
    EXPECT_EQ(statuses[401] + statuses[503], 300);
}

HEXBUSTER_ON_EVERY_BACKEND(Abuse);

}  // namespace
}  // namespace hexbuster::testing
