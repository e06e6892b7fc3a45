#pragma once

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
class HttpClient {
  public:
    using Completion = std::function<void(Outcome<HttpResponse>)>;

    explicit HttpClient(std::size_t worker_count = 2);
    // Completes every request already handed over, then stops the workers.
    ~HttpClient();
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

    void work();

    std::unique_ptr<SharedCookies> cookies_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace hexbuster::net
