/*
 * Answers for a week from a short list of boards in memory, or reads the store when the list lacks
 * it. The mutex is released during that read, so callers for other weeks do not wait on the
 * database. A generation number noted before the read and compared after it tells whether a change
 * came in between; if so, the rows still go to the caller but are not kept.
 */
#include "ranking/past_weeks.hpp"

#include <algorithm>

namespace hexbuster::ranking {

PastWeeks::PastWeeks(storage::Store& store, std::size_t rows, std::size_t weeks_kept)
    : store_(store), rows_(rows), weeks_kept_(weeks_kept) {}

std::shared_ptr<const std::vector<Placed>> PastWeeks::board(std::int64_t week) {
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(mutex_);
        for (auto at = kept_.begin(); at != kept_.end(); ++at) {
            if (at->first != week) continue;
            // Moves the node to the front without copying it, so the back of the list is the board
            // longest unasked and the one to drop.
            kept_.splice(kept_.begin(), kept_, at);
            return at->second;
        }
        generation = generation_;
    }
    auto rows = std::make_shared<std::vector<Placed>>();
    std::uint64_t rank = 1;
    for (auto& user : store_.week_top(week, rows_))
        rows->push_back({rank++, std::move(user.username), user.top_score});
    Board board = std::move(rows);
    const std::lock_guard lock(mutex_);
    const bool kept_meanwhile = std::any_of(
        kept_.begin(), kept_.end(), [week](const auto& kept) { return kept.first == week; });
    // Two callers missing the same week both read it, and only the first to get here puts it in
    // the list.
    if (generation == generation_ && !kept_meanwhile && weeks_kept_ > 0) {
        kept_.emplace_front(week, board);
        if (kept_.size() > weeks_kept_) kept_.pop_back();
    }
    return board;
}

void PastWeeks::changed(std::int64_t week) {
    const std::lock_guard lock(mutex_);
    // Moves even when the week is not in the list, since a read of it may be under way.
    ++generation_;
    kept_.remove_if([week](const auto& kept) { return kept.first == week; });
}

void PastWeeks::forget() {
    const std::lock_guard lock(mutex_);
    ++generation_;
    kept_.clear();
}

}  // namespace hexbuster::ranking
