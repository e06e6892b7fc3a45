#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hexbuster::concurrency {

// A fixed set of threads running queued work in arrival order. Destruction runs what is still
// queued, then joins.
class WorkerPool {
  public:
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(std::function<void()> work);
    // Queues the work only while fewer than `max_waiting` works wait for a thread; false (and
    // the work dropped) when the queue is that full.
    bool try_submit(std::function<void()> work, std::size_t max_waiting);

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace hexbuster::concurrency
