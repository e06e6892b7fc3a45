/*
 * Holds one week's order and moves it on when the clock, or a score notice from slightly ahead,
 * reaches a later week. Public calls except `remove` first run `catch_up`, so a request after the
 * turn does not see the old week. A turn only exchanges pointers and sets a flag; `tidy` later
 * frees the old order and loads the new week. `reload` reads the store without the lock, so
 * changes arriving meanwhile are applied to the current order and also listed, then repeated on
 * the fresh one before it is swapped in.
 */
#include "ranking/week_board.hpp"

#include <mutex>
#include <utility>

#include "clock/utc_week.hpp"

namespace hexbuster::ranking {

WeekBoard::WeekBoard(storage::Store& store, const clock::Clock& clock)
    : store_(store),
      clock_(clock),
      week_(clock::week_start(clock.now())),
      order_(std::make_unique<ScoreOrder>()) {
    reload();
}

void WeekBoard::catch_up() {
    const auto now_week = clock::week_start(clock_.now());
    {
        const std::shared_lock lock(mutex_);
        // The usual case needs only the shared lock. A board already turned ahead by a notice is
        // not turned back.
        if (week_ >= now_week) return;
    }
    const std::unique_lock lock(mutex_);
    // Tested again because another thread may have turned the board between the two locks; a
    // second turn would throw away scores already placed in the new week.
    if (week_ < now_week) turn_to(now_week);
}

void WeekBoard::turn_to(std::int64_t week) {
    week_ = week;
    ended_ = std::exchange(order_, std::make_unique<ScoreOrder>());
    turned_ = true;
}

std::int64_t WeekBoard::week() {
    catch_up();
    const std::shared_lock lock(mutex_);
    return week_;
}

void WeekBoard::score_reached(std::int64_t week, const std::string& username, std::uint32_t score) {
    catch_up();
    const std::unique_lock lock(mutex_);
    if (week < week_) return;
    if (week > week_) {
        // With a lead of 300 s, a notice for Monday's week is taken at Sunday 23:56, as the clock
        // plus the lead falls on Monday 00:01, but not at 23:50.
        if (week > clock::week_start(clock_.now() + notice_lead)) return;
        turn_to(week);
    }
    const Change change{username, score, false};
    apply(*order_, change);
    if (reloading_) changed_while_reloading_.push_back(change);
}

void WeekBoard::settle(std::int64_t week, const std::string& username,
                       std::optional<std::uint32_t> score) {
    catch_up();
    const std::unique_lock lock(mutex_);
    // Unlike score_reached, this does not turn the board, even for the week about to begin.
    if (week != week_) return;
    const Change change{username, score, true};
    apply(*order_, change);
    if (reloading_) changed_while_reloading_.push_back(change);
}

void WeekBoard::remove(const std::string& username) {
    const std::unique_lock lock(mutex_);
    const Change change{username, std::nullopt, true};
    apply(*order_, change);
    if (reloading_) changed_while_reloading_.push_back(change);
}

void WeekBoard::apply(ScoreOrder& order, const Change& change) {
    // A settled score may be lower than the one held, and place alone would ignore it.
    if (change.settled) order.remove(change.username);
    if (change.score) order.place(change.username, *change.score);
}

void WeekBoard::reload() {
    catch_up();
    std::int64_t week = 0;
    {
        // The week and the flag are set under one lock, so a change to this week is either made
        // before the read of the store begins or listed for repeating.
        const std::unique_lock lock(mutex_);
        week = week_;
        reloading_ = true;
        changed_while_reloading_.clear();
    }
    // Read and ordered outside the lock: the board keeps answering meanwhile.
    auto fresh = std::make_unique<ScoreOrder>();
    for (const auto& user : store_.week_scores(week)) fresh->place(user.username, user.top_score);
    const std::unique_lock lock(mutex_);
    reloading_ = false;
    // The week turned meanwhile: what was read belongs to the week before (freed after the lock).
    if (week_ != week) return;
    // What came in while the store was read may be missing from what it answered.
    for (const auto& change : changed_while_reloading_) apply(*fresh, change);
    changed_while_reloading_.clear();
    // The order replaced is freed with `fresh`, once the lock is released.
    order_.swap(fresh);
}

std::optional<Standing> WeekBoard::standing(std::string_view username, std::size_t neighbours) {
    catch_up();
    const std::shared_lock lock(mutex_);
    return order_->standing(username, neighbours);
}

std::optional<std::uint64_t> WeekBoard::rank(std::string_view username) {
    catch_up();
    const std::shared_lock lock(mutex_);
    return order_->rank(username);
}

std::optional<std::uint32_t> WeekBoard::score(std::string_view username) {
    catch_up();
    const std::shared_lock lock(mutex_);
    return order_->score(username);
}

WeekRows WeekBoard::top(std::size_t count) {
    catch_up();
    const std::shared_lock lock(mutex_);
    return {week_, order_->top(count)};
}

void WeekBoard::tidy() {
    catch_up();
    std::unique_ptr<ScoreOrder> ended;
    bool turned = false;
    {
        const std::unique_lock lock(mutex_);
        ended = std::move(ended_);
        // Cleared before the reload, so a turn that comes during it is left for the next tidy.
        turned = std::exchange(turned_, false);
    }
    ended.reset();  // freed here, with no lock held
    if (turned) reload();
}

}  // namespace hexbuster::ranking
