#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/outcome.hpp"
#include "net/http_client.hpp"
#include "outbox/outbox_file.hpp"
#include "outbox/post_outbox.hpp"
#include "outbox/waiting_post.hpp"

namespace hexbuster::outbox {

// Posts that must not be lost (a run's score and achievements): each is written to the outbox file
// before it is sent, and kept and sent again until the backend answers it for good, across
// restarts. One courier thread sends the posts of the user whose session is live, one at a time,
// oldest first; nothing else is sent for them.
class Outbox final : public PostOutbox {
  public:
    using Log = std::function<void(std::string_view line)>;
    // The page's answer to a post's first attempt: { ok, status, data } when the backend answered
    // it for good, the same with "queued": true when the post waits for a later attempt.
    using Done = std::function<void(Outcome<nlohmann::json>)>;
    // Wait before the next attempt (see retry_delay; jitter drawn by the outbox).
    using Delay = std::function<std::chrono::milliseconds(unsigned failures,
                                                          std::optional<long> retry_after)>;

    struct Settings {
        std::string backend_base_url;
        std::size_t max_posts = 200;                    // a run posts at most eight
        std::size_t max_bytes = std::size_t{32} << 20;  // bodies together
        std::size_t max_post_bytes = std::size_t{4} << 20;
        std::size_t max_late_reports = 64;
        Delay delay{};  // empty: retry_delay with random jitter
    };

    // `file` empty: posts are kept in memory only. Loads the file; nothing is sent before the
    // first signed_in().
    Outbox(Settings settings, std::optional<OutboxFile> file, net::HttpClient& client, Log log);
    ~Outbox() override;
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Stores the post of `user` and sends it if that user's session is live. Refused at once (with
    // nothing stored) when nobody is signed in, for a method other than POST, a URL outside the
    // backend or a body over the size limit.
    void post(std::string_view user, net::HttpRequest request, Done done);

    void signed_in(std::string_view username) override;
    nlohmann::json take_report(std::string_view username) override;

    // Ends the courier; posts still waiting stay in the file, and an answer still on its way is
    // ignored (its post is sent again next time). Idempotent.
    void stop();

  private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::uint64_t id;
        WaitingPost post;
        unsigned failures = 0;
        Clock::time_point due{};
        bool in_flight = false;
        bool needs_login = false;
        Done first_answer{};  // the page waiting on the first attempt, if any
    };
    struct LateReport {
        std::string user;
        std::string path;
        long status;
        nlohmann::json data;
    };

    void run_courier();
    void deliver(Entry& entry, std::unique_lock<std::mutex>& lock);
    void on_answer(std::uint64_t id, const Outcome<net::HttpResponse>& answer);
    // The page answers of dropped posts, to be called once the lock is released.
    std::vector<Done> drop_oldest_beyond_limits();
    void save_locked();
    std::chrono::milliseconds delay(unsigned failures, std::optional<long> retry_after);

    // What an answer of the HTTP client checks before reaching this outbox: the client outlives
    // it and may answer a post still in flight after the outbox is stopped and gone.
    struct Reachable {
        std::mutex mutex;
        bool yes = true;
    };

    Settings settings_;
    std::optional<OutboxFile> file_;
    net::HttpClient& client_;
    Log log_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Entry> entries_;  // oldest first
    std::list<LateReport> late_;
    std::string live_user_;
    std::uint64_t next_id_ = 1;
    std::size_t dropped_ = 0;
    bool sending_ = false;
    bool stopping_ = false;
    std::shared_ptr<Reachable> reachable_ = std::make_shared<Reachable>();
    std::thread courier_;
};

}  // namespace hexbuster::outbox
