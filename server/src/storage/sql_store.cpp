#include "storage/sql_store.hpp"

#include <string>
#include <utility>

#include "storage/transaction.hpp"

namespace hexbuster::storage {
namespace {

std::vector<RankedUser> ranked_users(const Rows& rows) {
    std::vector<RankedUser> users;
    users.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row)
        users.push_back({rows.text(row, 0), static_cast<std::uint32_t>(rows.integer(row, 1))});
    return users;
}

// Seeds are kept as text: they use all 64 bits, and the databases' integers are signed.
std::uint64_t seed_from_text(const std::string& text) {
    return std::stoull(text);
}

}  // namespace

SqlStore::SqlStore(std::unique_ptr<Database> database) : database_(std::move(database)) {}

Rows SqlStore::read(Statement statement, std::initializer_list<Parameter> parameters) {
    const auto connection = database_->reader();
    return connection->run(statement, parameters);
}

Rows SqlStore::write(Statement statement, std::initializer_list<Parameter> parameters) {
    const auto connection = database_->writer();
    return connection->run(statement, parameters);
}

std::optional<UserId> SqlStore::create_account(const NewAccount& account) {
    const auto created =
        write(Statement::create_account, {account.username, account.username_key, account.email,
                                          account.password_hash, account.created_at});
    if (created.empty()) return std::nullopt;
    return created.integer(0, 0);
}

std::optional<Account> SqlStore::find_account(const UserName& name) {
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

std::optional<std::vector<int>> SqlStore::achievements(const UserName& name) {
    const auto connection = database_->reader();
    // One snapshot for both reads, so a user created or earning in between cannot mislead.
    return in_transaction(
        *connection, Transaction::snapshot, [&]() -> std::optional<std::vector<int>> {
            const auto user = connection->run(Statement::user_id, {name.display, name.key});
            if (user.empty()) return std::nullopt;
            const auto earned = connection->run(Statement::achievements, {user.integer(0, 0)});
            std::vector<int> ids;
            ids.reserve(earned.size());
            for (std::size_t row = 0; row < earned.size(); ++row)
                ids.push_back(static_cast<int>(earned.integer(row, 0)));
            return ids;
        });
}

void SqlStore::open_session(const SessionGrant& grant) {
    write(Statement::open_session, {grant.token_hash, grant.user, grant.expires_at});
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

void SqlStore::ping() {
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

void SqlStore::open_run(UserId user, const RunTicket& ticket, std::size_t max_open) {
    const auto connection = database_->writer();
    in_transaction(*connection, Transaction::write, [&] {
        // Locking the user first keeps two tickets taken at once from both passing the bound.
        connection->run(Statement::lock_user, {user});
        connection->run(Statement::drop_expired_runs, {user, ticket.issued_at});
        connection->run(Statement::drop_oldest_open_runs,
                        {user, static_cast<std::int64_t>(max_open - 1)});
        connection->run(Statement::insert_run, {ticket.run_id, user, std::to_string(ticket.seed),
                                                ticket.issued_at, ticket.expires_at});
        connection->run(Statement::count_game, {user});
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
    if (!found.is_null(0, 4)) {
        run.spent = SpentRun{static_cast<std::uint32_t>(found.integer(0, 4)), found.text(0, 5),
                             static_cast<std::uint32_t>(found.integer(0, 6))};
    }
    return run;
}

std::optional<std::uint32_t> SqlStore::spend_run(UserId user, const VerifiedRun& run) {
    const auto connection = database_->writer();
    return in_transaction(*connection, Transaction::write, [&]() -> std::optional<std::uint32_t> {
        const auto locked = connection->run(Statement::lock_user, {user});
        if (locked.empty()) throw StoreError("no user with id " + std::to_string(user));
        std::optional<std::uint32_t> best;
        if (!locked.is_null(0, 0)) best = static_cast<std::uint32_t>(locked.integer(0, 0));
        const bool better = !best || run.score > *best;
        const std::uint32_t top = better ? run.score : *best;
        if (connection
                ->run(Statement::spend_run,
                      {run.score, run.recording_digest, top, run.run_id, user, run.game_ms})
                .changed() != 1)
            return std::nullopt;
        if (better) {
            connection->run(Statement::raise_verified_score, {run.score, user});
            connection->run(Statement::keep_best_run,
                            {user, std::to_string(run.seed), run.rules_identity, run.recorded_at,
                             run.recording});
        }
        return top;
    });
}

std::optional<bool> SqlStore::record_run_achievement(UserId user, std::string_view run_id,
                                                     int achievement) {
    const auto connection = database_->writer();
    return in_transaction(*connection, Transaction::write, [&]() -> std::optional<bool> {
        // The run's lock orders two posts of one run and achievement: the second sees the first.
        if (connection->run(Statement::lock_run, {run_id}).empty()) return std::nullopt;
        const auto first = connection->run(Statement::first_run_achievement, {run_id, achievement});
        if (!first.empty()) return first.integer(0, 0) != 0;
        const bool newly =
            connection->run(Statement::record_achievement, {user, achievement}).changed() == 1;
        connection->run(Statement::record_run_achievement,
                        {run_id, achievement, std::int64_t{newly}});
        return newly;
    });
}

std::optional<BestRun> SqlStore::best_run(UserId user) {
    const auto found = read(Statement::best_run, {user});
    if (found.empty()) return std::nullopt;
    return BestRun{seed_from_text(found.text(0, 0)), found.text(0, 1),
                   static_cast<std::uint32_t>(found.integer(0, 2)), found.text(0, 3),
                   found.text(0, 4)};
}

std::optional<Profile> SqlStore::profile(UserId user) {
    const auto found = read(Statement::profile, {user});
    if (found.empty()) return std::nullopt;
    Profile result{found.text(0, 0), static_cast<std::uint64_t>(found.integer(0, 1)), std::nullopt,
                   found.text(0, 3)};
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
            if (id >= 1 && static_cast<std::size_t>(id) <= counts.earned.size())
                counts.earned[static_cast<std::size_t>(id - 1)] =
                    static_cast<std::uint64_t>(earned.integer(row, 1));
        }
        return counts;
    });
}

}  // namespace hexbuster::storage
