#pragma once
#include <atomic>
#include <chrono>
#include <thread>

#include "storage/change_feed.hpp"
#include "storage/store.hpp"

namespace hexbuster::storage {

// The moderation feed of a database that notifies nobody (SQLite): the moderator's tool runs in
// a process of its own and records every action, so the record is read for new ones, a few times
// a second, and each player acted on is reported.
class ModerationPoll final : public ChangeFeed {
  public:
    static constexpr std::chrono::milliseconds interval{250};

    ModerationPoll(Store& store, ChangeListener listener);
    ~ModerationPoll() override;
    ModerationPoll(const ModerationPoll&) = delete;
    ModerationPoll& operator=(const ModerationPoll&) = delete;

  private:
    void run();

    Store& store_;
    ChangeListener listener_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace hexbuster::storage
