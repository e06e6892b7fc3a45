#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <thread>

#include "storage/change_feed.hpp"

namespace hexbuster::storage {

// PostgreSQL LISTEN on the channels the schema's triggers notify (pg_schema.cpp), on a
// connection of its own. When the connection is lost it reports changes_missed and connects
// again, waiting longer between attempts up to a few seconds.
class PgChangeFeed final : public ChangeFeed {
  public:
    PgChangeFeed(std::string url, ChangeListener listener);
    ~PgChangeFeed() override;
    PgChangeFeed(const PgChangeFeed&) = delete;
    PgChangeFeed& operator=(const PgChangeFeed&) = delete;

  private:
    void run();
    void week_notice(std::string_view payload);

    std::string url_;
    ChangeListener listener_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace hexbuster::storage
