/*
 * Runs the outbox against a loopback server and follows posts from the first answer through
 * waiting, retry, login and restart to the late delivery report. A post is sent only while its
 * user is signed in; otherwise, or after a temporary failure, it is stored in the file and
 * answered with "queued". Tests see the result from four sides: the answer, take_report, the
 * file's JSON and the server's own count of posts. Opening a second outbox on the same file plays
 * the part of an app restart.
 */
#include "outbox/outbox.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>

#include "loopback_server.hpp"
#include "temporary_folder.hpp"

namespace hexbuster::outbox {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class OutboxTest : public testing::Test {
  protected:
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
    std::filesystem::path file_path() const { return folder_.path() / "outbox.json"; }

    // Retries come quickly here; the schedule itself has its own table.
    std::unique_ptr<Outbox> open(std::chrono::milliseconds retry_after = 20ms) {
        return open([retry_after](unsigned, std::optional<long>) { return retry_after; });
    }
    // Reads max_posts_ at this moment, so a test that wants another bound has to set it before
    // opening.
    std::unique_ptr<Outbox> open(Outbox::Delay delay) {
        Outbox::Settings settings{.backend_base_url = base(), .max_posts = max_posts_};
        settings.delay = std::move(delay);
        return std::make_unique<Outbox>(std::move(settings), OutboxFile(file_path(), log()),
                                        client_, log());
    }
    // The lock lets the outbox log from a thread other than the test's. lines() takes the same
    // lock and returns a copy, so a test never reads the vector while it grows.
    Outbox::Log log() {
        return [this](std::string_view line) {
            const std::lock_guard lock(lines_mutex_);
            lines_.emplace_back(line);
        };
    }
    std::vector<std::string> lines() {
        const std::lock_guard lock(lines_mutex_);
        return lines_;
    }

    // The first answer the page would get.
    Outcome<json> post(Outbox& outbox, std::string_view user, const std::string& path,
                       std::string method = "POST", std::string body = R"({"run":"r1"})") {
        std::promise<Outcome<json>> answer;
        // The outbox must call back exactly once: a second call would touch a promise that is
        // already satisfied and, after this function returns, gone. Later deliveries show up only
        // in take_report.
        outbox.post(user, {.method = std::move(method), .url = base() + path, .body = body},
                    [&answer](Outcome<json> result) { answer.set_value(std::move(result)); });
        return answer.get_future().get();
    }
    int times_posted(const std::string& path) {
        std::promise<Outcome<net::HttpResponse>> answer;
        client_.send({.url = base() + "/posts"}, [&answer](Outcome<net::HttpResponse> result) {
            answer.set_value(std::move(result));
        });
        // The server answers with an object that maps each path to its number of posts. A path it
        // never received is absent and counts as 0.
        return json::parse(answer.get_future().get().value().body).value(path, 0);
    }
    // The report once it lists a delivery (polled; a generous bound guards against a hang).
    json delivered_report(Outbox& outbox, std::string_view user) {
        // Up to 1000 rounds of 10 ms bound the wait at roughly ten seconds. Taking a report uses
        // up its deliveries, so the report that has some must be returned itself; asking again
        // would find them gone.
        for (int i = 0; i < 1000; ++i) {
            json report = outbox.take_report(user);
            if (!report["delivered"].empty()) return report;
            std::this_thread::sleep_for(10ms);
        }
        // Becomes a JSON null, which callers test with is_null() before they index into the
        // report.
        return nullptr;
    }
    std::string file_text() const {
        std::ifstream in(file_path());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to. An
    // outbox opened in a test body is a local and goes before both, while the log it writes to
    // still exists.
    testing_support::LoopbackServer server_;
    testing_support::TemporaryFolder folder_;
    net::HttpClient client_{2};
    std::size_t max_posts_ = 200;
    std::mutex lines_mutex_;
    std::vector<std::string> lines_;
};

TEST_F(OutboxTest, DeliversAtOnceAndAnswersLikeAPlainFetch) {
    const auto outbox = open();
    outbox->signed_in("ada");
    // In a /flaky/N path the server refuses the first N posts with 503 and then answers 201, so 0
    // succeeds at once.
    const auto answer = post(*outbox, "ada", "/flaky/0/users/ada/score/10");
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value()["ok"], true);
    EXPECT_EQ(answer.value()["status"], 201);
    EXPECT_EQ(answer.value()["data"]["body"], (json{{"run", "r1"}}));
    // The key is left out altogether for a post that isn't waiting, so the page can treat its
    // presence as the sign of a stored post.
    EXPECT_FALSE(answer.value().contains("queued"));
    EXPECT_EQ(outbox->take_report("ada"),
              (json{{"waiting", json::array()}, {"delivered", json::array()}}));
    // The file stays after the delivery, with an empty list, so a restart finds nothing to send
    // again.
    EXPECT_EQ(json::parse(file_text())["posts"], json::array());
}

TEST_F(OutboxTest, RetriesABusyBackendUntilItTakesThePostAndReportsTheLateDeliveryOnce) {
    const auto outbox = open();
    outbox->signed_in("ada");
    const std::string path = "/flaky/2/users/ada/achievements/3";
    const auto answer = post(*outbox, "ada", path);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(),
              (json{{"ok", false}, {"status", 503}, {"data", nullptr}, {"queued", true}}));

    const json report = delivered_report(*outbox, "ada");
    ASSERT_FALSE(report.is_null()) << "never delivered";
    ASSERT_EQ(report["delivered"].size(), 1U);
    EXPECT_EQ(report["delivered"][0]["path"], path);
    EXPECT_EQ(report["delivered"][0]["status"], 201);
    EXPECT_EQ(report["waiting"], json::array());
    EXPECT_EQ(outbox->take_report("ada")["delivered"], json::array()) << "reported once";
    // Two refusals and the accepted try. A higher count would mean that a post was repeated after
    // its delivery.
    EXPECT_EQ(times_posted(path), 3);
}

TEST_F(OutboxTest, OnceTheBackendTakesAPostTheOthersGoWithoutTheirBackoff) {
    // The first post to fail draws an hour's wait, the second a short one.
    std::atomic<int> delays_drawn = 0;
    const auto outbox = open([&delays_drawn](unsigned, std::optional<long>) {
        // The counter picks the wait by order of failure: the score draws one hour, the
        // achievement 20 ms. The achievement's retry succeeds first, and that success must release
        // the score at once. Without the release the score would outlast the polling loop and only
        // one delivery would be seen.
        return ++delays_drawn == 1 ? std::chrono::milliseconds(1h) : 20ms;
    });
    outbox->signed_in("ada");
    const std::string score = "/flaky/1/users/ada/score/40";
    const std::string achievement = "/flaky/1/users/ada/achievements/2";
    EXPECT_EQ(post(*outbox, "ada", score).value()["queued"], true);
    EXPECT_EQ(post(*outbox, "ada", achievement).value()["queued"], true);

    json delivered = json::array();
    for (int i = 0; i < 1000 && delivered.size() < 2; ++i) {
        const json report = outbox->take_report("ada");
        // The two deliveries may come in separate reports, and each report hands its deliveries
        // over only once, so they are gathered here.
        for (const json& late : report["delivered"]) delivered.push_back(late);
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(delivered.size(), 2U)
        << "the post with the long backoff still waits: " << delivered.dump();
    EXPECT_EQ(delivered[0]["path"], achievement);
    EXPECT_EQ(delivered[1]["path"], score);
}

TEST_F(OutboxTest, AFinalRefusalIsAnsweredAsItIsLoggedAndDropped) {
    const auto outbox = open();
    outbox->signed_in("ada");
    const auto answer = post(*outbox, "ada", "/status/422/users/ada/score/10");
    ASSERT_TRUE(answer.ok()) << answer.error();
    // The backend's own error body is passed on and there is no "queued" key, because repeating a
    // refused post can't help.
    EXPECT_EQ(answer.value(),
              (json{{"ok", false}, {"status", 422}, {"data", {{"error", "status 422"}}}}));
    EXPECT_EQ(outbox->take_report("ada")["waiting"], json::array());
    ASSERT_EQ(lines().size(), 1U);
    EXPECT_NE(lines()[0].find("refused"), std::string::npos) << lines()[0];
    EXPECT_NE(lines()[0].find("(the backend says: status 422)"), std::string::npos) << lines()[0];
}

TEST_F(OutboxTest, PostsOfAnEarlierRunWaitForTheirUsersNextLogin) {
    const std::string path = "/flaky/1/users/ada/score/120";
    {
        // With an hour between tries the first run can't send the post again before it closes, so
        // the server has seen it exactly once.
        const auto first_run = open(1h);
        first_run->signed_in("ada");
        EXPECT_EQ(post(*first_run, "ada", path).value()["queued"], true);
    }  // the app closes before the retry

    const auto next_run = open();
    // The post is listed before anybody signs in, which shows that it was loaded from the file.
    EXPECT_EQ(next_run->take_report("ada")["waiting"], (json::array({{{"path", path}}})));
    // Another user's session sends that user's posts, never ada's (older ones go first).
    next_run->signed_in("bob");
    EXPECT_EQ(post(*next_run, "bob", "/flaky/0/users/bob/score/1").value()["status"], 201);
    // Bob's post has been delivered by now while ada's older one still stands at one try, so his
    // login didn't release it.
    EXPECT_EQ(times_posted(path), 1);

    next_run->signed_in("ada");
    const json report = delivered_report(*next_run, "ada");
    ASSERT_FALSE(report.is_null()) << "never delivered after the login";
    EXPECT_EQ(report["delivered"][0]["status"], 201);
    // One refused try in the first run and one accepted in the second.
    EXPECT_EQ(times_posted(path), 2);
    EXPECT_EQ(json::parse(file_text())["posts"], json::array());
}

TEST_F(OutboxTest, ALostSessionWaitsForTheNextLoginAndTheFileHoldsNoCookie) {
    const auto outbox = open();
    outbox->signed_in("ada");
    // The server answers 401 as long as the client has no session cookie. Such a post is kept, not
    // refused, since a new login can make it succeed.
    const auto answer = post(*outbox, "ada", "/whoami/users/ada/score/5");
    EXPECT_EQ(answer.value()["status"], 401);
    EXPECT_EQ(answer.value()["queued"], true);

    std::promise<void> signed_in;  // the login answer brings the session cookie
    // This goes through the client that the outbox also uses, so the cookie it receives is sent
    // with the later retry.
    client_.send({.url = base() + "/session"},
                 [&](const Outcome<net::HttpResponse>&) { signed_in.set_value(); });
    signed_in.get_future().wait();
    // Checked while the post still waits and the client already holds the cookie, the moment at
    // which a stored cookie would show up in the file.
    EXPECT_EQ(file_text().find("s3cr3t"), std::string::npos);
    // The cookie alone doesn't start a retry; this call tells the outbox that the user is back.
    outbox->signed_in("ada");

    const json report = delivered_report(*outbox, "ada");
    ASSERT_FALSE(report.is_null()) << "never delivered after the login";
    EXPECT_EQ(report["delivered"][0]["status"], 201);
}

TEST_F(OutboxTest, IsBoundedByDroppingTheOldestWithACountedLine) {
    max_posts_ = 2;
    const auto outbox = open();  // nobody signed in: everything waits
    for (const char* path : {"/status/503/1", "/status/503/2", "/status/503/3"}) {
        EXPECT_EQ(post(*outbox, "ada", path).value()["queued"], true);
    }
    // Three posts with room for two: the third pushes out the first, and the remaining ones keep
    // their order.
    EXPECT_EQ(outbox->take_report("ada")["waiting"],
              (json::array({{{"path", "/status/503/2"}}, {{"path", "/status/503/3"}}})));
    EXPECT_EQ(json::parse(file_text())["posts"].size(), 2U);
    ASSERT_EQ(lines().size(), 1U);
    EXPECT_NE(lines()[0].find("/status/503/1 is dropped (1 dropped since start)"),
              std::string::npos)
        << lines()[0];
}

TEST_F(OutboxTest, RefusesWhatCannotWaitAndStoresNothing) {
    const auto outbox = open();
    outbox->signed_in("ada");
    struct Refused {
        const char* user;
        std::string url_path;
        const char* method;
        std::string body;
        const char* message;
    };
    // Each case breaks one rule and keeps the others. The last body is 4194305 bytes, one more
    // than 4 MiB.
    const Refused cases[] = {
        {"", "/users/ada/score/1", "POST", "{}", "needs a signed-in user"},
        {"ada", "/users/ada/score/1", "GET", "{}", "only POST"},
        {"ada", "/users/ada/score/1", "POST", std::string(4 * 1024 * 1024 + 1, 'a'), "at most"},
    };
    for (const Refused& c : cases) {
        const auto answer = post(*outbox, c.user, c.url_path, c.method, c.body);
        ASSERT_FALSE(answer.ok()) << c.message;
        EXPECT_NE(answer.error().find(c.message), std::string::npos) << answer.error();
    }
    std::promise<Outcome<json>> outside;
    // The path is a valid one, but host and port differ from the configured base URL, and that
    // alone must cause the refusal.
    outbox->post("ada", {.method = "POST", .url = "http://localhost:1/users/ada/score/1"},
                 [&](Outcome<json> result) { outside.set_value(std::move(result)); });
    const auto refused = outside.get_future().get();
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("outside the backend"), std::string::npos);
    EXPECT_EQ(outbox->take_report("ada")["waiting"], json::array());
    // Neither opening the outbox nor the refused posts may create the file.
    EXPECT_FALSE(std::filesystem::exists(file_path()));
}

}  // namespace
}  // namespace hexbuster::outbox
