/*
 * Runs a callback repeatedly on one thread, with a condition variable serving as both the timer
 * and the stop signal.
 */
#include "concurrency/periodic_task.hpp"

#include <exception>

namespace hexbuster::concurrency {

PeriodicTask::PeriodicTask(std::chrono::milliseconds period, std::function<void()> work,
                           std::function<void(const std::exception&)> on_failure)
    : thread_([this, period, work = std::move(work), on_failure = std::move(on_failure)] {
          std::unique_lock lock(mutex_);
          // False after a full period, so work first runs one period after construction; true once
          // stopping_ is set, which ends the loop.
          while (!wake_.wait_for(lock, period, [this] { return stopping_; })) {
              // Unlocked so that the destructor can set stopping_ during a run; its join then
              // waits for that run.
              lock.unlock();
              try {
                  work();
              } catch (const std::exception& error) {
                  on_failure(error);
              }
              lock.lock();
          }
      }) {}

PeriodicTask::~PeriodicTask() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

}  // namespace hexbuster::concurrency
