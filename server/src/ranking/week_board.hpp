#pragma once
// This week's board in memory: each player's best public verified score whose post arrived
// since Monday 00:00 UTC, in board order. It holds this week's players only; at the turn of the
// week it starts over empty (the week before stays in the database, see PastWeeks), swapped in
// under the lock in O(1), and the old order is freed later by `tidy`, off every request's path.

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clock/clock.hpp"
#include "ranking/score_order.hpp"
#include "storage/store.hpp"

namespace hexbuster::ranking {

struct WeekRows {
    std::int64_t week = 0;  // its start, Unix seconds
    std::vector<Placed> rows;
};

class WeekBoard {
  public:
    // Loads the clock's week from the store.
    WeekBoard(storage::Store& store, const clock::Clock& clock);

    // The start of the week shown now: the clock's, or a later one another server has posted
    // in already (its clock a little ahead), so that both show the same week.
    std::int64_t week();
    // The user's best of the week beginning `week` is now `score`: kept when it is this week's.
    // A week already over is the database's; the next one, when this clock is within
    // `notice_lead` of it, turns the board to it (another server's clock is a little ahead); one
    // further ahead is left to the database (a server's clock far off must not turn the rest).
    void score_reached(std::int64_t week, const std::string& username, std::uint32_t score);
    // The user's best of the week beginning `week` as the store has it now, higher or lower than
    // before: nothing takes them off the board (no public run that week, or hidden). A week
    // other than the board's is left as it is.
    void settle(std::int64_t week, const std::string& username, std::optional<std::uint32_t> score);
    void remove(const std::string& username);
    // Loads the week again (another server's changes may have been missed).
    void reload();
    std::optional<Standing> standing(std::string_view username, std::size_t neighbours);
    std::optional<std::uint64_t> rank(std::string_view username);
    std::optional<std::uint32_t> score(std::string_view username);
    WeekRows top(std::size_t count);
    // Frees the order of a week that has ended and, after a turn, loads the new week from the
    // store (posts of it this server was not told of before it turned); periodically, on a thread
    // no request waits for.
    void tidy();

    static constexpr std::int64_t notice_lead = 300;  // seconds

  private:
    // Turns the board to the clock's week when it has come.
    void catch_up();
    // Under the unique lock: an empty board for `week`, the old one kept for tidy.
    void turn_to(std::int64_t week);

    storage::Store& store_;
    const clock::Clock& clock_;
    mutable std::shared_mutex mutex_;
    std::int64_t week_ = 0;
    std::unique_ptr<ScoreOrder> order_;
    std::unique_ptr<ScoreOrder> ended_;  // the week before, until tidy frees it
    bool turned_ = false;                // since the last tidy
    // While a reload reads the store, what this server places or settles meanwhile, to do again
    // after: the store may have answered from before it.
    struct Change {
        std::string username;
        std::optional<std::uint32_t> score;  // nothing: off the board
        bool settled = false;                // false: only ever raises
    };
    static void apply(ScoreOrder& order, const Change& change);
    bool reloading_ = false;
    std::vector<Change> changed_while_reloading_;
};

}  // namespace hexbuster::ranking
