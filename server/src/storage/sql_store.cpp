/*
 * Carries out the store's operations as named statements, whichever database is behind them.
 * Single statements go through read and write, which borrow a connection for that one call;
 * operations whose steps must agree keep one connection and run inside in_transaction, as a
 * snapshot for reading or a write transaction for changing. Spending, moderating, following and
 * taking tickets lock the user and decide on what they read under that lock, while checkpoints and
 * achievements of a run lock the run. Cells are read by column number, so the helpers here depend
 * on the column order of the statements.
 */
#include "storage/sql_store.hpp"

#include <string>
#include <utility>
#include <variant>

#include "storage/transaction.hpp"

namespace hexbuster::storage {
namespace {

// A moderation action refused: nothing acted on, nothing released.
ModerationOutcome refused(ModerationVerdict verdict) {
    ModerationOutcome outcome;
    outcome.verdict = verdict;
    return outcome;
}

// Expects the name in column 0 and the score in column 1, and keeps the order of the rows. The
// narrowing to 32 bits loses nothing, since the schema limits scores to 4294967295.
std::vector<RankedUser> ranked_users(const Rows& rows) {
    std::vector<RankedUser> users;
    users.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row)
        users.push_back({rows.text(row, 0), static_cast<std::uint32_t>(rows.integer(row, 1))});
    return users;
}

// Ids from rows whose first column is an achievement.
std::vector<int> achievement_ids(const Rows& rows) {
    std::vector<int> ids;
    ids.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row)
        ids.push_back(static_cast<int>(rows.integer(row, 0)));
    return ids;
}

// Reasons from (code, detail) rows, starting at `column`.
std::vector<HeldReason> held_reasons(const Rows& rows, std::size_t column) {
    std::vector<HeldReason> reasons;
    reasons.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row)
        reasons.push_back({rows.text(row, column), rows.text(row, column + 1)});
    return reasons;
}

// Texts from rows whose first column is one.
std::vector<std::string> first_texts(const Rows& rows) {
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) texts.push_back(rows.text(row, 0));
    return texts;
}

// Keeps NULL apart from a stored 0, which matters wherever 0 is a real value, such as a score.
std::optional<std::int64_t> optional_integer(const Rows& rows, std::size_t row,
                                             std::size_t column) {
    if (rows.is_null(row, column)) return std::nullopt;
    return rows.integer(row, column);
}

// Seeds are kept as text: they use all 64 bits, and the databases' integers are signed.
std::uint64_t seed_from_text(const std::string& text) {
    // The largest seed, 18446744073709551615, is twice what a signed 64-bit column can hold. Text
    // that does not start with a number, or is too large, makes stoull throw.
    return std::stoull(text);
}

// (public_id, created_at, last_seen, client, current) rows.
std::vector<SessionSummary> session_summaries(const Rows& rows) {
    std::vector<SessionSummary> sessions;
    sessions.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // The two times may be NULL: sessions opened before those columns existed have neither a
        // beginning nor a last use.
        sessions.push_back({rows.text(row, 0), optional_integer(rows, row, 1),
                            optional_integer(rows, row, 2), rows.text(row, 3),
                            rows.integer(row, 4) != 0});
    }
    return sessions;
}

// (seed, rules identity, score, recorded at, recording) from `column` on.
BestRun recorded_run(const Rows& rows, std::size_t row, std::size_t column) {
    // Five columns in a fixed order, found at a different offset in each statement: from 0 for the
    // best run, from 1 for the recordings in a player's export and from 3 for a kept run. A
    // statement that changes its columns must keep these five together.
    return BestRun{seed_from_text(rows.text(row, column)), rows.text(row, column + 1),
                   static_cast<std::uint32_t>(rows.integer(row, column + 2)),
                   rows.text(row, column + 3), rows.text(row, column + 4)};
}

// A kept run's recorded part: its columns 3 to 7.
BestRun recorded_run_in_order(const Rows& rows, std::size_t row) {
    return recorded_run(rows, row, 3);
}

// The kept-run columns (kept_run, kept_runs_listed), with each run's reasons.
std::vector<KeptRun> kept_runs_of(Connection& connection, const Rows& rows) {
    std::vector<KeptRun> runs;
    runs.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        KeptRun run;
        run.run_id = rows.text(row, 0);
        run.user = rows.integer(row, 1);
        run.username = rows.text(row, 2);
        run.run = recorded_run_in_order(rows, row);
        // A state word this code does not know is read as held, so that the run waits for a
        // decision rather than counting as public.
        run.state = run_state_named(rows.text(row, 8)).value_or(RunState::held);
        run.game_ms = rows.integer(row, 9);
        run.checkpoints = rows.text(row, 10);
        run.signals = rows.text(row, 11);
        run.watch_key = rows.text(row, 12);
        run.decision_reason = rows.text(row, 13);
        run.decided_at = rows.text(row, 14);
        // One more query for each run, on the caller's connection, so ten runs take eleven
        // queries. Because callers open a snapshot first, the reasons belong to the same moment as
        // the runs.
        run.held = held_reasons(connection.run(Statement::held_reasons, {run.run_id}), 0);
        runs.push_back(std::move(run));
    }
    return runs;
}

// These words are stored in the moderation log, so changing one would make new entries differ from
// those already recorded.
constexpr std::string_view action_name(RunAction action) {
    switch (action) {
        case RunAction::approve:
            return "approve";
        case RunAction::reject:
            return "reject";
        case RunAction::remove:
            return "remove";
    }
    return "remove";
}

// What a decision does to a run in `state`: the state it leaves it in, or why it is refused.
std::variant<RunState, ModerationVerdict> decided_state(RunState state, RunAction action) {
    // Removing works from any state but removed itself, while approving and rejecting need a held
    // run. So a held run approved becomes public, a rejected one can still be removed, and
    // approving a public, rejected or removed run answers already_decided.
    if (action == RunAction::remove) {
        if (state == RunState::removed) return ModerationVerdict::already_removed;
        return RunState::removed;
    }
    if (state != RunState::held) return ModerationVerdict::already_decided;
    return action == RunAction::approve ? RunState::public_run : RunState::rejected;
}

}  // namespace

SqlStore::SqlStore(std::unique_ptr<Database> database) : database_(std::move(database)) {}

// The connection goes back when this returns, and the rows are used after that. Two calls may get
// different connections and see different moments, so reads that must agree use a snapshot
// instead.
Rows SqlStore::read(Statement statement, std::initializer_list<Parameter> parameters) {
    const auto connection = database_->reader();
    return connection->run(statement, parameters);
}

// No transaction is opened, because a single statement takes effect whole or not at all. Changes
// that need more than one statement must not be built from several calls of this.
Rows SqlStore::write(Statement statement, std::initializer_list<Parameter> parameters) {
    const auto connection = database_->writer();
    return connection->run(statement, parameters);
}

std::optional<UserId> SqlStore::create_account(const NewAccount& account) {
    const auto created =
        write(Statement::create_account, {account.username, account.username_key, account.email,
                                          account.password_hash, account.created_at, account.now});
    // The statement answers with the new account's id. No row means that no account was made,
    // which the caller learns from nullopt rather than from an exception.
    if (created.empty()) return std::nullopt;
    return created.integer(0, 0);
}

std::optional<Account> SqlStore::find_account(const UserName& name) {
    // Both forms of the name are passed, because an account whose key an older one holds has no
    // key of its own and can be found only by its exact name.
    const auto found = read(Statement::find_account, {name.display, name.key});
    if (found.empty()) return std::nullopt;
    return Account{found.integer(0, 0),
                   found.text(0, 1),
                   found.text(0, 2),
                   found.text(0, 3),
                   static_cast<std::uint32_t>(found.integer(0, 4)),
                   found.text(0, 5)};
}

std::vector<RankedUser> SqlStore::top_users(std::size_t limit) {
    return ranked_users(read(Statement::top_users, {static_cast<std::int64_t>(limit)}));
}

std::vector<RankedUser> SqlStore::verified_scores() {
    return ranked_users(read(Statement::verified_scores, {}));
}

std::vector<RankedUser> SqlStore::week_scores(std::int64_t week) {
    return ranked_users(read(Statement::week_scores, {week}));
}

std::vector<RankedUser> SqlStore::week_top(std::int64_t week, std::size_t limit) {
    return ranked_users(read(Statement::week_top, {week, static_cast<std::int64_t>(limit)}));
}

FollowOutcome SqlStore::follow(UserId user, UserId other, std::size_t most) {
    const auto connection = database_->writer();
    return in_transaction(*connection, Transaction::write, [&] {
        // Under the user's lock, two follows at once (on any server) count each other.
        connection->run(Statement::lock_user, {user});
        // Asked before the limit, so following the same player again succeeds even for a user who
        // already follows as many as allowed.
        if (!connection->run(Statement::is_following, {user, other}).empty())
            return FollowOutcome::following;
        const auto count = connection->run(Statement::count_following, {user}).integer(0, 0);
        // The count is taken before adding: with a limit of 3, a user who follows 2 may add a
        // third, and one who follows 3 is refused.
        if (count >= static_cast<std::int64_t>(most)) return FollowOutcome::too_many;
        connection->run(Statement::add_follow, {user, other});
        return FollowOutcome::following;
    });
}

void SqlStore::unfollow(UserId user, UserId other) {
    write(Statement::remove_follow, {user, other});
}

std::vector<std::string> SqlStore::following(UserId user) {
    return first_texts(read(Statement::followed_names, {user}));
}

std::optional<std::vector<int>> SqlStore::achievements(const UserName& name) {
    const auto connection = database_->reader();
    // One snapshot for both reads, so a user created or earning in between cannot mislead.
    return in_transaction(
        *connection, Transaction::snapshot, [&]() -> std::optional<std::vector<int>> {
            const auto user = connection->run(Statement::user_id, {name.display, name.key});
            // An unknown user gives nullopt, while a known user who has earned nothing gives an
            // empty list.
            if (user.empty()) return std::nullopt;
            return achievement_ids(connection->run(Statement::achievements, {user.integer(0, 0)}));
        });
}

void SqlStore::open_session(const SessionGrant& grant) {
    write(Statement::open_session, {grant.token_hash, grant.user, grant.expires_at, grant.public_id,
                                    grant.created_at, grant.client});
}

void SqlStore::session_seen(std::string_view token_hash, std::int64_t now) {
    write(Statement::touch_session, {token_hash, now, now - 60});
}

std::vector<SessionSummary> SqlStore::sessions(UserId user, std::int64_t now,
                                               std::string_view current_hash) {
    return session_summaries(read(Statement::user_sessions, {user, now, current_hash}));
}

std::optional<std::string> SqlStore::close_session_named(UserId user, std::string_view public_id) {
    // The user goes along with the public id, so the request is tied to the owner's sessions. No
    // row back means nothing was closed.
    const auto closed = write(Statement::close_user_session, {user, public_id});
    if (closed.empty()) return std::nullopt;
    return closed.text(0, 0);
}

std::vector<std::string> SqlStore::close_other_sessions(UserId user, std::string_view keep_hash) {
    return first_texts(write(Statement::close_other_sessions, {user, keep_hash}));
}

std::vector<std::string> SqlStore::change_password(UserId user, std::string_view password_hash,
                                                   std::string_view keep_hash) {
    const auto connection = database_->writer();
    // The new password and the closing of the other sessions take effect together. Separately, a
    // failure in between could leave the password changed while sessions opened under the old one
    // go on.
    return in_transaction(*connection, Transaction::write, [&] {
        connection->run(Statement::set_password, {password_hash, user});
        return first_texts(connection->run(Statement::close_other_sessions, {user, keep_hash}));
    });
}

void SqlStore::add_password_reset(UserId user, std::string_view token_hash,
                                  std::int64_t expires_at) {
    write(Statement::insert_password_reset, {token_hash, user, expires_at});
}

std::optional<std::vector<std::string>> SqlStore::reset_password(std::string_view token_hash,
                                                                 std::int64_t now,
                                                                 std::string_view password_hash) {
    const auto connection = database_->writer();
    return in_transaction(
        *connection, Transaction::write, [&]() -> std::optional<std::vector<std::string>> {
            const auto taken = connection->run(Statement::take_password_reset, {token_hash});
            // A reset expires at its exact second: with an expiry of 500, it works at 499 and is
            // refused at 500. Emptiness is tested first, because there is no row to read an expiry
            // from otherwise.
            if (taken.empty() || taken.integer(0, 1) <= now) return std::nullopt;
            const auto user = taken.integer(0, 0);
            connection->run(Statement::set_password, {password_hash, user});
            // Goes by user rather than by token, since an account may have several resets waiting
            // and the others must not change the password again later.
            connection->run(Statement::drop_password_resets, {user});
            return first_texts(connection->run(Statement::close_other_sessions, {user, ""}));
        });
}

std::size_t SqlStore::purge_expired_password_resets(std::int64_t now) {
    return write(Statement::purge_expired_password_resets, {now}).changed();
}

std::optional<PlayerData> SqlStore::player_data(UserId user, std::int64_t now,
                                                std::string_view current_hash) {
    const auto connection = database_->reader();
    // The export is put together from many statements, and the snapshot makes them describe one
    // moment. Without it, a run spent halfway through could appear among the runs but be absent
    // from the best score read earlier.
    return in_transaction(*connection, Transaction::snapshot, [&]() -> std::optional<PlayerData> {
        const auto account = connection->run(Statement::account_by_id, {user});
        if (account.empty()) return std::nullopt;
        PlayerData data;
        data.username = account.text(0, 0);
        data.email = account.text(0, 1);
        data.created_at = account.text(0, 2);
        data.top_score = static_cast<std::uint32_t>(account.integer(0, 3));
        // A player without a verified score keeps the field unset, which is not the same as having
        // scored 0.
        if (const auto verified = optional_integer(account, 0, 4))
            data.verified_score = static_cast<std::uint32_t>(*verified);
        data.games_played = static_cast<std::uint64_t>(account.integer(0, 5));
        const auto achievements = connection->run(Statement::dated_achievements, {user});
        for (std::size_t row = 0; row < achievements.size(); ++row) {
            // Achievements earned before dates were recorded have NULL here and are exported
            // without a date.
            data.achievements.push_back({static_cast<int>(achievements.integer(row, 0)),
                                         achievements.is_null(row, 1)
                                             ? std::nullopt
                                             : std::optional(achievements.text(row, 1))});
        }
        const auto best = connection->run(Statement::best_run, {user});
        if (!best.empty()) data.best_run = recorded_run(best, 0, 0);
        // Column 0 is the run's id, used only to fetch its reasons; the recorded part fills
        // columns 1 to 5, and the state follows in column 6.
        const auto kept = connection->run(Statement::kept_run_recordings, {user});
        for (std::size_t row = 0; row < kept.size(); ++row) {
            data.kept_runs.push_back(
                {recorded_run(kept, row, 1),
                 run_state_named(kept.text(row, 6)).value_or(RunState::held),
                 held_reasons(connection->run(Statement::held_reasons, {kept.text(row, 0)}), 0),
                 kept.text(row, 7)});
        }
        const auto runs = connection->run(Statement::user_runs, {user});
        for (std::size_t row = 0; row < runs.size(); ++row) {
            const auto score = optional_integer(runs, row, 1);
            // A run without a score is listed too, with the score left unset rather than shown as
            // 0.
            data.runs.push_back(
                {runs.integer(row, 0),
                 score ? std::optional(static_cast<std::uint32_t>(*score)) : std::nullopt,
                 optional_integer(runs, row, 2)});
        }
        // The same statement and row reader as in sessions, so the export and the player's session
        // list show the same fields.
        data.sessions =
            session_summaries(connection->run(Statement::user_sessions, {user, now, current_hash}));
        const auto weeks = connection->run(Statement::user_week_bests, {user});
        for (std::size_t row = 0; row < weeks.size(); ++row) {
            data.week_bests.push_back({weeks.integer(row, 0),
                                       static_cast<std::uint32_t>(weeks.integer(row, 1)),
                                       weeks.text(row, 2)});
        }
        data.following = first_texts(connection->run(Statement::followed_names, {user}));
        return data;
    });
}

std::optional<SessionOwner> SqlStore::session_owner(std::string_view token_hash, std::int64_t now) {
    const auto owner = read(Statement::session_owner, {token_hash, now});
    if (owner.empty()) return std::nullopt;
    return SessionOwner{owner.integer(0, 0), owner.text(0, 1), owner.integer(0, 2)};
}

void SqlStore::close_session(std::string_view token_hash) {
    write(Statement::close_session, {token_hash});
}

std::size_t SqlStore::purge_expired_sessions(std::int64_t now) {
    return write(Statement::purge_expired_sessions, {now}).changed();
}

std::vector<std::string> SqlStore::delete_account(UserId user, std::string_view name_key,
                                                  std::int64_t reserved_until,
                                                  std::string_view deleted_at) {
    const auto connection = database_->writer();
    return in_transaction(*connection, Transaction::write, [&] {
        // The user's lock: a run spent or a ticket taken at this moment, on any server, either
        // comes first and goes with the account, or finds no user.
        connection->run(Statement::lock_user, {user});
        connection->run(Statement::reserve_name, {name_key, reserved_until});
        // Written in the same transaction as the deletion, so neither can exist without the other.
        // The record's table has no reference to users, so it stays after the user's row is gone.
        connection->run(Statement::record_deletion, {user, deleted_at});
        auto closed = first_texts(connection->run(Statement::close_other_sessions, {user, ""}));
        // The order follows the foreign keys: a row goes before the one it refers to. Achievements
        // may name a held run and reasons belong to a kept run, so both precede the kept runs, and
        // the user comes last. Checkpoints and run achievements need no step of their own, because
        // deleting a run cascades to them. A new table that refers to users needs its place in
        // this list.
        for (const auto statement :
             {Statement::drop_password_resets, Statement::delete_user_achievements,
              Statement::delete_user_follows, Statement::delete_user_week_bests,
              Statement::delete_user_held_reasons, Statement::delete_user_kept_runs,
              Statement::delete_user_runs, Statement::delete_user_collisions,
              Statement::delete_user})
            connection->run(statement, {user});
        return closed;
    });
}

std::vector<std::pair<UserId, std::string>> SqlStore::deletions_to_apply() {
    const auto found = read(Statement::deleted_accounts, {});
    std::vector<std::pair<UserId, std::string>> accounts;
    accounts.reserve(found.size());
    for (std::size_t row = 0; row < found.size(); ++row)
        accounts.emplace_back(found.integer(row, 0), found.text(row, 1));
    return accounts;
}

void SqlStore::ping() {
    // The answer is ignored. A database that cannot be reached or cannot answer shows itself by an
    // exception.
    read(Statement::ping, {});
}

std::vector<NameCollision> SqlStore::username_collisions() {
    const auto found = read(Statement::username_collisions, {});
    std::vector<NameCollision> collisions;
    collisions.reserve(found.size());
    for (std::size_t row = 0; row < found.size(); ++row)
        collisions.push_back({found.integer(row, 0), found.text(row, 1), found.text(row, 2)});
    return collisions;
}

// Answers nullopt when the ticket was stored, and otherwise the seconds to wait before asking
// again.
std::optional<std::int64_t> SqlStore::open_run(UserId user, const RunTicket& ticket,
                                               std::size_t max_open, const TicketRate& rate) {
    const auto connection = database_->writer();
    return in_transaction(*connection, Transaction::write, [&]() -> std::optional<std::int64_t> {
        // Locking the user first keeps two tickets taken at once, on any server, from both
        // passing a bound: the second sees the first.
        connection->run(Statement::lock_user, {user});
        const auto recent = connection->run(Statement::recent_tickets,
                                            {user, ticket.issued_at - rate.window_seconds});
        // The tickets of the window are counted before this one is added, and a refusal returns
        // before anything is changed. With a window of 60 seconds, the earliest ticket at 100 and
        // this request at 130, the wait is 100 + 60 - 130 = 30 seconds.
        if (static_cast<std::size_t>(recent.integer(0, 0)) >= rate.tickets) {
            // The first of them leaves the window first.
            return recent.integer(0, 1) + rate.window_seconds - ticket.issued_at;
        }
        connection->run(Statement::drop_expired_runs, {user, ticket.issued_at});
        // Leaves room for the run about to be inserted: with at most 3 open runs, 2 are kept and
        // the new one is the third. max_open must be at least 1, since the subtraction is
        // unsigned.
        connection->run(Statement::drop_oldest_open_runs,
                        {user, static_cast<std::int64_t>(max_open - 1)});
        connection->run(Statement::insert_run, {ticket.run_id, user, std::to_string(ticket.seed),
                                                ticket.issued_at, ticket.expires_at});
        // The game is counted in the transaction that stores its ticket, so a refused or failed
        // request does not raise the player's number of games.
        connection->run(Statement::count_game, {user});
        return std::nullopt;
    });
}

std::optional<RunRecord> SqlStore::find_run(std::string_view run_id) {
    const auto found = read(Statement::find_run, {run_id});
    if (found.empty()) return std::nullopt;
    RunRecord run{found.integer(0, 0),
                  seed_from_text(found.text(0, 1)),
                  found.integer(0, 2),
                  found.integer(0, 3),
                  {}};
    // A run is spent once its score is set. The test is for NULL and not for 0, because a run can
    // be spent with a score of 0.
    if (!found.is_null(0, 4)) {
        // Reasons are kept in the transaction that spent the run: a spent run has all of them.
        run.spent = SpentRun{static_cast<std::uint32_t>(found.integer(0, 4)), found.text(0, 5),
                             static_cast<std::uint32_t>(found.integer(0, 6)),
                             held_reasons(read(Statement::held_reasons, {run_id}), 0)};
    }
    return run;
}

SpendOutcome SqlStore::spend_run(UserId user, const VerifiedRun& run,
                                 std::int64_t overlap_tolerance_ms) {
    const auto connection = database_->writer();
    return in_transaction(*connection, Transaction::write, [&]() -> SpendOutcome {
        // Every spend of the user's runs takes the user's lock: two games posted at once, on any
        // server, see each other, and a retry racing its first post sees it spent.
        const auto locked = connection->run(Statement::lock_user, {user});
        // A user who is gone, for instance deleted while this call waited for the lock, is an
        // error here and not one of the outcomes.
        if (locked.empty()) throw StoreError("no user with id " + std::to_string(user));
        const auto found = connection->run(Statement::find_run, {run.run_id});
        // An unknown run gets the same answer as a spent one; the caller can tell them apart with
        // find_run.
        if (found.empty() || !found.is_null(0, 4)) return RunAlreadySpent{};
        // Tickets are dated in seconds and game times in milliseconds. A run issued at 100 with
        // 5000 ms of play covers 100000 to 105000, and this span is compared with the user's other
        // runs.
        const std::int64_t start_ms = run.issued_at * 1000;
        if (!connection
                 ->run(Statement::overlapping_run,
                       {user, run.run_id, start_ms, start_ms + run.game_ms, overlap_tolerance_ms})
                 .empty())
            return RunOverlaps{};
        // Stays unset while the user has no verified score, so that a first run with a score of 0
        // still counts as better than nothing.
        std::optional<std::uint32_t> best;
        if (!locked.is_null(0, 0)) best = static_cast<std::uint32_t>(locked.integer(0, 0));
        const bool held = !run.held.empty();
        // A held run never improves the standing, whatever its score. An equal score does not
        // either: with a best of 500, a public run needs at least 501.
        const bool better = !held && (!best || run.score > *best);
        RunSpent spent;
        // The best as it stands after this run. With a best of 500, a run of 700 gives 700 when
        // public and 500 when held. It is also stored with the run, so find_run can report the
        // same value later.
        spent.top_score = better ? run.score : best.value_or(0);
        spent.on_the_boards = locked.integer(0, 1) != 0;
        // The check above did not compare the run's owner, but this update is given the user as
        // well. Anything other than one changed row ends the spend before a run is kept or a score
        // raised.
        if (connection
                ->run(Statement::spend_run, {run.score, run.recording_digest, spent.top_score,
                                             run.run_id, user, run.game_ms})
                .changed() != 1)
            return RunAlreadySpent{};
        // Comes before the reasons and the held achievements, because their rows refer to the kept
        // run and the foreign keys would refuse them without it.
        connection->run(Statement::keep_run,
                        {run.run_id, user, std::to_string(run.seed), run.rules_identity, run.score,
                         run.recorded_at, run.recording,
                         run_state_name(held ? RunState::held : RunState::public_run), run.game_ms,
                         run.checkpoints, run.signals, run.watch_key, run.week});
        if (held) {
            // The position is stored with each reason; it keeps their order and, together with the
            // run, forms the key.
            for (std::size_t position = 0; position < run.held.size(); ++position) {
                connection->run(Statement::keep_held_reason,
                                {run.run_id, static_cast<std::int64_t>(position),
                                 run.held[position].code, run.held[position].detail});
            }
            spent.achievements_held = achievement_ids(
                connection->run(Statement::hold_run_achievements, {user, run.run_id}));
            // A held run ends here: it raises no score, enters no weekly best and prunes nothing.
            // decide_run does that work if the run is approved.
            return spent;
        }
        if (better) connection->run(Statement::raise_verified_score, {run.score, user});
        const auto kept = static_cast<std::int64_t>(public_runs_kept);
        // Reasons go before their runs, because they refer to them and nothing cascades between
        // the two tables. Both statements get the same bound, so they must choose the same runs.
        connection->run(Statement::prune_kept_reasons, {user, kept});
        connection->run(Statement::prune_kept_runs, {user, kept});
        connection->run(Statement::keep_week_best, {run.week, user, run.score, run.recorded_at});
        // Read back rather than taken from this run, because an earlier run of the week may be the
        // better one: after a 900, a run of 700 still reports 900.
        spent.week_score = static_cast<std::uint32_t>(
            connection->run(Statement::week_best, {run.week, user}).integer(0, 0));
        spent.achievements_released = achievement_ids(
            connection->run(Statement::release_run_achievements, {user, run.run_id}));
        return spent;
    });
}

CheckpointAnswer SqlStore::add_checkpoint(UserId user, std::string_view run_id,
                                          const Checkpoint& checkpoint,
                                          const CheckpointBounds& bounds) {
    const auto connection = database_->writer();
    return in_transaction(*connection, Transaction::write, [&]() -> CheckpointAnswer {
        // The run's lock orders two checkpoints of one run, on any server: the second sees the
        // first, so neither the order of lengths nor the bounds can be passed by sending at once.
        if (connection->run(Statement::lock_run, {run_id}).empty())
            return {CheckpointVerdict::unknown_run};
        // Read after the lock, so a spend or a checkpoint that finished while this call waited is
        // already visible.
        const auto run = connection->run(Statement::find_run, {run_id});
        // Someone else's run gets the same answer as one that does not exist, so the reply does
        // not reveal that the id is in use.
        if (run.integer(0, 0) != user) return {CheckpointVerdict::unknown_run};
        // A spent run takes no more checkpoints, nor does an expired one. The arrival is cut to
        // whole seconds: with an expiry of 100, 99999 ms is still in time and 100000 ms is too
        // late.
        if (!run.is_null(0, 4) || run.integer(0, 3) <= checkpoint.arrived_at_ms / 1000)
            return {CheckpointVerdict::closed_run};
        const auto last = connection->run(Statement::last_checkpoint, {run_id});
        // The statement must answer one row even for a run without checkpoints, with a count of 0.
        // The last length and arrival mean something only when the count is above 0, which is why
        // the tests below ask for that first.
        const auto count = static_cast<std::size_t>(last.integer(0, 0));
        const auto latest_ms = last.integer(0, 2);
        // Each checkpoint must be longer than the one before, so sending the same one twice is
        // refused here and never reaches the table's key of run and length.
        if (count > 0 && static_cast<std::int64_t>(checkpoint.length) <= last.integer(0, 1))
            return {CheckpointVerdict::not_longer};
        if (count >= bounds.max_count) {
            // No further checkpoint will be taken for this run, so the wait given is the time
            // until it expires: an expiry of 200 seconds and an arrival at 150000 ms give 50000
            // ms.
            return {CheckpointVerdict::too_many,
                    run.integer(0, 3) * 1000 - checkpoint.arrived_at_ms};
        }
        if (count > 0 && checkpoint.arrived_at_ms - latest_ms < bounds.min_interval_ms) {
            // The rest of the interval: with at least 5000 ms between checkpoints, the last at
            // 10000 and this one at 12000, the wait is 3000 ms.
            return {CheckpointVerdict::too_soon,
                    latest_ms + bounds.min_interval_ms - checkpoint.arrived_at_ms};
        }
        connection->run(Statement::insert_checkpoint,
                        {run_id, static_cast<std::int64_t>(checkpoint.length), checkpoint.sha256,
                         checkpoint.arrived_at_ms});
        return {CheckpointVerdict::kept};
    });
}

std::vector<Checkpoint> SqlStore::checkpoints(std::string_view run_id) {
    const auto found = read(Statement::run_checkpoints, {run_id});
    std::vector<Checkpoint> checkpoints;
    checkpoints.reserve(found.size());
    for (std::size_t row = 0; row < found.size(); ++row) {
        checkpoints.push_back({static_cast<std::uint64_t>(found.integer(row, 0)),
                               found.text(row, 1), found.integer(row, 2)});
    }
    return checkpoints;
}

std::vector<HeldRun> SqlStore::held_runs(UserId user, std::size_t limit) {
    const auto found = read(Statement::held_runs, {user, static_cast<std::int64_t>(limit)});
    std::vector<HeldRun> runs;
    // A row per reason, each run's rows together.
    for (std::size_t row = 0; row < found.size(); ++row) {
        // A new run starts whenever the id differs from the previous row's, so rows A, A, B give
        // two runs with two reasons and one. The first row must be tested before looking back, and
        // it also makes sure that back() has a run to add to.
        if (row == 0 || found.text(row, 0) != found.text(row - 1, 0))
            runs.push_back(
                {static_cast<std::uint32_t>(found.integer(row, 1)), found.text(row, 2), {}});
        runs.back().held.push_back({found.text(row, 3), found.text(row, 4)});
    }
    return runs;
}

std::optional<RunAchievement> SqlStore::record_run_achievement(UserId user, std::string_view run_id,
                                                               int achievement) {
    const auto connection = database_->writer();
    return in_transaction(*connection, Transaction::write, [&]() -> std::optional<RunAchievement> {
        // The run's lock orders two posts of one run and achievement: the second sees the first.
        if (connection->run(Statement::lock_run, {run_id}).empty()) return std::nullopt;
        const auto first = connection->run(Statement::first_run_achievement, {run_id, achievement});
        // A repeated post gets the answer stored the first time, marked as a repeat. Working it
        // out again would say the achievement is not new, because the first post already recorded
        // it.
        if (!first.empty()) return RunAchievement{first.integer(0, 0) != 0, true};
        // One changed row means the user did not have this achievement yet; none means an earlier
        // run had earned it.
        const bool newly =
            connection->run(Statement::record_achievement, {user, achievement}).changed() == 1;
        connection->run(Statement::record_run_achievement,
                        {run_id, achievement, std::int64_t{newly}});
        // Read, not locked: the user's lock comes before a run's in a spend.
        const auto player = connection->run(Statement::profile, {user});
        // The last field says whether the player is visible: column 4 is the text moderate_player
        // tests for hiding, empty for a visible player. A player who is gone counts as not
        // visible.
        return RunAchievement{newly, false, !player.empty() && player.text(0, 4).empty()};
    });
}

std::optional<BestRun> SqlStore::best_run(UserId user) {
    const auto found = read(Statement::best_run, {user});
    if (found.empty()) return std::nullopt;
    return recorded_run(found, 0, 0);
}

std::optional<Profile> SqlStore::profile(UserId user) {
    const auto found = read(Statement::profile, {user});
    if (found.empty()) return std::nullopt;
    // The verified score starts unset and is filled in below only when column 2 holds one, so a
    // player without a score is not shown with 0.
    Profile result{found.text(0, 0), static_cast<std::uint64_t>(found.integer(0, 1)),
                   std::nullopt,     found.text(0, 3),
                   found.text(0, 4), found.text(0, 5)};
    if (!found.is_null(0, 2))
        result.verified_score = static_cast<std::uint32_t>(found.integer(0, 2));
    return result;
}

AchievementCounts SqlStore::achievement_counts() {
    const auto connection = database_->reader();
    // One snapshot: the counts and the number of players from one moment.
    return in_transaction(*connection, Transaction::snapshot, [&] {
        AchievementCounts counts;
        counts.players =
            static_cast<std::uint64_t>(connection->run(Statement::count_players, {}).integer(0, 0));
        const auto earned = connection->run(Statement::count_achievements, {});
        for (std::size_t row = 0; row < earned.size(); ++row) {
            const auto id = earned.integer(row, 0);
            // Ids start at 1 and the array at 0, so achievement 1 is counted in slot 0. An id
            // outside the array is skipped rather than written past its end.
            if (id >= 1 && static_cast<std::size_t>(id) <= counts.earned.size())
                counts.earned[static_cast<std::size_t>(id - 1)] =
                    static_cast<std::uint64_t>(earned.integer(row, 1));
        }
        return counts;
    });
}

}  // namespace hexbuster::storage

namespace hexbuster::storage {

std::optional<KeptRun> SqlStore::kept_run(std::string_view run_id) {
    const auto connection = database_->reader();
    // The run and its reasons come from two statements; the snapshot keeps a decision or a
    // deletion from falling between them.
    return in_transaction(*connection, Transaction::snapshot, [&]() -> std::optional<KeptRun> {
        auto runs = kept_runs_of(*connection, connection->run(Statement::kept_run, {run_id}));
        if (runs.empty()) return std::nullopt;
        return std::move(runs.front());
    });
}

std::vector<KeptRun> SqlStore::kept_runs(UserId user) {
    const auto connection = database_->reader();
    return in_transaction(*connection, Transaction::snapshot, [&] {
        return kept_runs_of(*connection, connection->run(Statement::kept_runs_listed, {user, ""}));
    });
}

std::vector<KeptRun> SqlStore::review_queue() {
    const auto connection = database_->reader();
    return in_transaction(*connection, Transaction::snapshot, [&] {
        // The same listing as in kept_runs, but asked by state across players. The user id 0
        // belongs to no account, since the generated ids start at 1.
        return kept_runs_of(*connection,
                            connection->run(Statement::kept_runs_listed,
                                            {std::int64_t{0}, run_state_name(RunState::held)}));
    });
}

ModerationOutcome SqlStore::decide_run(std::string_view run_id, RunAction action,
                                       const Acting& acting) {
    const auto connection = database_->writer();
    return in_transaction(*connection, Transaction::write, [&]() -> ModerationOutcome {
        // This first read only finds out whose run it is, because the owner's lock cannot be taken
        // without knowing the owner. Nothing else from it is used.
        auto found = connection->run(Statement::kept_run, {run_id});
        if (found.empty()) return refused(ModerationVerdict::unknown);
        const auto user = found.integer(0, 1);
        // The owner's lock, as every change of their runs takes it; then the run as it is now.
        connection->run(Statement::lock_user, {user});
        // While this call waited for the lock, another moderator may have decided the run, or it
        // may have been pruned or deleted with its account. The state and name used below come
        // from this second read.
        found = connection->run(Statement::kept_run, {run_id});
        if (found.empty()) return refused(ModerationVerdict::unknown);
        ModerationOutcome outcome{ModerationVerdict::done, found.text(0, 2), {}};
        const auto state = run_state_named(found.text(0, 8)).value_or(RunState::held);
        const auto next = decided_state(state, action);
        // Refused before the first change, so a repeated decision neither alters the run nor adds
        // an entry to the log.
        if (const auto* refusal = std::get_if<ModerationVerdict>(&next)) return refused(*refusal);
        const auto decided = std::get<RunState>(next);
        connection->run(Statement::set_run_state,
                        {run_id, run_state_name(decided), acting.reason, acting.acted_at});
        // A run that counted, or counts now, settles its week's best too: a removed best gives
        // way to the week's next public run, an approved one may raise it.
        if (state == RunState::public_run || decided == RunState::public_run) {
            // The new state is already stored, so the week is settled from the runs that count
            // now. If a public run of 900 is removed and the player's next public run of that week
            // has 700, the week's best becomes 700. Dropping comes first, because a removed best
            // would otherwise stand above the one to restore.
            connection->run(Statement::drop_week_best_of_run, {run_id});
            connection->run(Statement::restore_week_best, {run_id});
        }
        if (decided == RunState::public_run) {
            // Comes before the pruning below: an achievement that still names a run as its holder
            // keeps that run from being deleted, and the run just approved may itself be among
            // those pruned.
            outcome.achievements_released =
                achievement_ids(connection->run(Statement::release_held_achievements, {run_id}));
            const auto kept = static_cast<std::int64_t>(public_runs_kept);
            connection->run(Statement::prune_kept_reasons, {user, kept});
            connection->run(Statement::prune_kept_runs, {user, kept});
        }
        // Follows every decision, once the states and the pruning are final, so the score on the
        // boards matches the public runs that remain.
        connection->run(Statement::settle_verified_score, {user});
        // Stored in the same transaction as the decision. On PostgreSQL the insert also notifies
        // the other servers, and since notices go out at commit, they read the standing after the
        // change.
        connection->run(
            Statement::record_moderation,
            {acting.acted_at, acting.actor, action_name(action), user, run_id, acting.reason});
        return outcome;
    });
}

ModerationOutcome SqlStore::moderate_player(UserId user, PlayerAction action,
                                            const Acting& acting) {
    const auto connection = database_->writer();
    return in_transaction(*connection, Transaction::write, [&]() -> ModerationOutcome {
        if (connection->run(Statement::lock_user, {user}).empty())
            return refused(ModerationVerdict::unknown);
        // Read under the lock, so two moderators hiding the same player at once cannot both
        // succeed: the second finds the player hidden.
        const auto account = connection->run(Statement::profile, {user});
        const bool hidden = !account.text(0, 4).empty();
        const bool hide = action == PlayerAction::hide;
        if (hide && hidden) return refused(ModerationVerdict::already_hidden);
        if (!hide && !hidden) return refused(ModerationVerdict::not_hidden);
        // No run, score or weekly best is changed here. On PostgreSQL the boards take their
        // players from a view that leaves out hidden ones, so unhiding brings the old standing
        // back without working it out again.
        if (hide)
            connection->run(Statement::hide_user, {user, acting.acted_at, acting.reason});
        else
            connection->run(Statement::unhide_user, {user});
        // Goes to the same log as the decisions on runs, though no single run is concerned. A
        // refused action has returned above and leaves no entry.
        connection->run(Statement::record_moderation,
                        {acting.acted_at, acting.actor, std::string_view(hide ? "hide" : "unhide"),
                         user, "", acting.reason});
        return {ModerationVerdict::done,
                connection->run(Statement::account_by_id, {user}).text(0, 0),
                {}};
    });
}

std::vector<ModerationRecord> SqlStore::moderation_log(std::string_view since) {
    const auto found = read(Statement::moderation_log, {since});
    std::vector<ModerationRecord> records;
    records.reserve(found.size());
    for (std::size_t row = 0; row < found.size(); ++row) {
        records.push_back({found.text(row, 0), found.text(row, 1), found.text(row, 2),
                           found.integer(row, 3), found.text(row, 4), found.text(row, 5),
                           found.text(row, 6)});
    }
    return records;
}

std::int64_t SqlStore::last_moderation() {
    // There is no test for an empty answer, so the statement must give one row even when nothing
    // has been moderated yet.
    return read(Statement::last_moderation, {}).integer(0, 0);
}

std::vector<std::pair<std::int64_t, std::string>> SqlStore::moderated_since(std::int64_t number) {
    // Each entry pairs an action's number with a player's name, so a caller can remember the
    // highest number it has seen and ask from there the next time.
    const auto found = read(Statement::moderated_since, {number});
    std::vector<std::pair<std::int64_t, std::string>> players;
    players.reserve(found.size());
    for (std::size_t row = 0; row < found.size(); ++row)
        players.emplace_back(found.integer(row, 0), found.text(row, 1));
    return players;
}

std::optional<std::uint32_t> SqlStore::board_score(std::string_view username) {
    const auto found = read(Statement::board_score, {username});
    // No row gives nullopt, which a caller must not take for a score of 0.
    if (found.empty()) return std::nullopt;
    return static_cast<std::uint32_t>(found.integer(0, 0));
}

std::optional<std::uint32_t> SqlStore::board_week_score(std::string_view username,
                                                        std::int64_t week) {
    // The same rule as board_score for a single week: nullopt means there is no score to show for
    // that player and week.
    const auto found = read(Statement::board_week_score, {username, week});
    if (found.empty()) return std::nullopt;
    return static_cast<std::uint32_t>(found.integer(0, 0));
}

}  // namespace hexbuster::storage
