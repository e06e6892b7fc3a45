/*
 * Passes callables from submitting threads to a fixed group of threads through one mutex-guarded
 * queue. submit wakes one thread, and each thread loops in run, taking the oldest entry.
 */
#include "concurrency/worker_pool.hpp"

namespace hexbuster::concurrency {

WorkerPool::WorkerPool(std::size_t threads, std::size_t queue_capacity)
    : capacity_(queue_capacity) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& thread : threads_) thread.join();
}

bool WorkerPool::submit(std::function<void()> work) {
    {
        const std::lock_guard lock(mutex_);
        // Running work has left the queue, so with capacity 2 two entries can wait besides those
        // running.
        if (queue_.size() >= capacity_) return false;
        queue_.push_back(std::move(work));
    }
    ready_.notify_one();
    return true;
}

std::size_t WorkerPool::queued() const {
    const std::lock_guard lock(mutex_);
    return queue_.size();
}

void WorkerPool::run() {
    while (true) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Awake with an empty queue means stopping; checking the queue rather than stopping_
            // lets remaining work finish first.
            if (queue_.empty()) return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        // Run without the lock so others can submit and take work. Work must catch its own
        // exceptions, since one leaving a thread calls std::terminate.
        work();
    }
}

}  // namespace hexbuster::concurrency
