#pragma once
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace hexbuster::concurrency {

// Runs `work` every `period` on a thread of its own until destroyed (which does not wait for
// the period to end). What `work` throws is caught and handed to `on_failure`.
class PeriodicTask {
  public:
    PeriodicTask(std::chrono::milliseconds period, std::function<void()> work,
                 std::function<void(const std::exception&)> on_failure);
    ~PeriodicTask();
    PeriodicTask(const PeriodicTask&) = delete;
    PeriodicTask& operator=(const PeriodicTask&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace hexbuster::concurrency
