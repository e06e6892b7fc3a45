#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hexbuster::concurrency {

// A fixed set of threads running queued work in arrival order, with a bounded queue: work that
// does not fit is refused at once (the caller answers "busy") instead of waiting without end.
// Destruction runs what is still queued, then joins.
class WorkerPool {
  public:
    WorkerPool(std::size_t threads, std::size_t queue_capacity);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False, and the work dropped, when the queue is full.
    [[nodiscard]] bool submit(std::function<void()> work);
    // Work waiting for a thread (not counting work running).
    std::size_t queued() const;

  private:
    void run();

    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace hexbuster::concurrency
