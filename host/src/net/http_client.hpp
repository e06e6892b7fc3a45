#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/outcome.hpp"
#include "net/http_types.hpp"

namespace hexbuster::net {

// HTTP(S) over libcurl on a few worker threads. All requests share one in-memory cookie engine,
// so a session cookie set by one answer travels with the next request, as in a browser; nothing
// is written to disk. Redirects are not followed (a redirect could leave the backend's scope).
// An answer's body is read up to kMaxBodyBytes once decompressed; a larger one fails the request.
class HttpClient {
  public:
    using Completion = std::function<void(Outcome<HttpResponse>)>;
    static constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 20;

    explicit HttpClient(std::size_t worker_count = 2);
    // Same as shutdown().
    ~HttpClient();

    // Cancels the transfers in flight and drops the requests still waiting, without running their
    // completions, then stops the workers: closing the app never waits for the network. Call it
    // before anything a completion refers to is destroyed. Later requests are dropped too.
    void shutdown();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // `done` runs on a worker thread once the request has an answer or has failed.
    void send(HttpRequest request, Completion done);

  private:
    struct Job {
        HttpRequest request;
        Completion done;
    };
    class SharedCookies;
    class Transfer;

    void work(Transfer& transfer);

    std::unique_ptr<SharedCookies> cookies_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<bool> stopping_ = false;
    std::vector<std::unique_ptr<Transfer>> transfers_;  // one a worker
    std::vector<std::thread> workers_;
};

}  // namespace hexbuster::net
