/*
 * Stores accounts, sessions, achievements and verified runs in PostgreSQL. Construction migrates
 * the schema over a connection of its own, then fills a pool whose connections have the whole
 * statement table prepared. Single-statement methods go through run, which leases a connection for
 * that one call; methods whose statements must agree hold one Lease and wrap them in a
 * transaction. Threads share the idle list under a mutex, and a caller waits while it is empty.
 * open_run, spend_run and record_run_achievement lock a user or run row first, so competing calls
 * take turns.
 */
#include "storage/postgres/pg_store.hpp"

#include <array>
#include <utility>

#include "storage/transaction.hpp"

namespace hexbuster::storage {
namespace {

// Each entry moves the schema one version up; entries are never edited once released.
// User names sort in byte order ("C"), the same order as the SQLite store.
constexpr std::array migrations{
    R"sql(
    CREATE TABLE users (
        id BIGSERIAL PRIMARY KEY,
        username TEXT COLLATE "C" NOT NULL UNIQUE,
        email TEXT NOT NULL,
        password_hash TEXT NOT NULL,
        top_score BIGINT NOT NULL DEFAULT 0 CHECK (top_score BETWEEN 0 AND 4294967295),
        created_at TEXT NOT NULL
    );
    CREATE INDEX users_by_rank ON users (top_score DESC, username);
    CREATE TABLE achievements (
        user_id BIGINT NOT NULL REFERENCES users (id),
        achievement INTEGER NOT NULL CHECK (achievement BETWEEN 1 AND 7),
        PRIMARY KEY (user_id, achievement)
    );
    CREATE TABLE sessions (
        token_hash TEXT PRIMARY KEY,
        user_id BIGINT NOT NULL REFERENCES users (id),
        expires_at BIGINT NOT NULL
    );
    )sql",
    // Uniqueness by a case-folded key, filled in by assign_missing_keys (it needs Unicode
    // tables of our own). An account whose key an older one holds keeps its exact name and is
    // listed in username_collisions.
    R"sql(
    ALTER TABLE users ADD COLUMN username_key TEXT COLLATE "C" UNIQUE;
    CREATE TABLE username_collisions (
        user_id BIGINT PRIMARY KEY REFERENCES users (id),
        holder_id BIGINT NOT NULL REFERENCES users (id)
    );
    )sql",
    // Every server on this database listens (pg_change_feed.cpp): a changed best score or a new
    // account refreshes their leaderboards, an ended session leaves their caches.
    R"sql(
    CREATE FUNCTION hexbuster_board_changed() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
        IF TG_OP = 'INSERT' OR NEW.top_score <> OLD.top_score THEN
            PERFORM pg_notify('hexbuster_board', NEW.top_score::text);
        END IF;
        RETURN NULL;
    END $$;
    CREATE TRIGGER users_board_changed AFTER INSERT OR UPDATE OF top_score ON users
        FOR EACH ROW EXECUTE FUNCTION hexbuster_board_changed();
    CREATE FUNCTION hexbuster_session_closed() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
        PERFORM pg_notify('hexbuster_sessions', OLD.token_hash);
        RETURN NULL;
    END $$;
    CREATE TRIGGER sessions_closed AFTER DELETE ON sessions
        FOR EACH ROW EXECUTE FUNCTION hexbuster_session_closed();
    )sql",
    // Verified runs. top_score stays as it was, now unverified: only verified_score ranks.
    R"sql(
    ALTER TABLE users ADD COLUMN verified_score BIGINT
        CHECK (verified_score BETWEEN 0 AND 4294967295);
    ALTER TABLE users ADD COLUMN games_played BIGINT NOT NULL DEFAULT 0;
    DROP INDEX users_by_rank;
    CREATE INDEX users_by_verified_rank ON users (verified_score DESC, username)
        WHERE verified_score IS NOT NULL;
    CREATE TABLE runs (
        id BIGSERIAL PRIMARY KEY,
        run_id TEXT NOT NULL UNIQUE,
        user_id BIGINT NOT NULL REFERENCES users (id),
        seed TEXT NOT NULL,
        issued_at BIGINT NOT NULL,
        expires_at BIGINT NOT NULL,
        spent_score BIGINT,
        spent_digest TEXT,
        spent_top_score BIGINT
    );
    CREATE INDEX runs_by_user ON runs (user_id, id);
    CREATE TABLE run_achievements (
        run_id TEXT NOT NULL REFERENCES runs (run_id) ON DELETE CASCADE,
        achievement INTEGER NOT NULL CHECK (achievement BETWEEN 1 AND 7),
        newly BOOLEAN NOT NULL,
        PRIMARY KEY (run_id, achievement)
    );
    CREATE TABLE best_runs (
        user_id BIGINT PRIMARY KEY REFERENCES users (id),
        seed TEXT NOT NULL,
        rules_identity TEXT NOT NULL,
        recorded_at TEXT NOT NULL,
        recording TEXT NOT NULL
    );
    CREATE OR REPLACE FUNCTION hexbuster_board_changed() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
        IF TG_OP = 'INSERT' OR NEW.verified_score IS DISTINCT FROM OLD.verified_score THEN
            PERFORM pg_notify('hexbuster_board', coalesce(NEW.verified_score, 0)::text);
        END IF;
        RETURN NULL;
    END $$;
    DROP TRIGGER users_board_changed ON users;
    CREATE TRIGGER users_board_changed AFTER INSERT OR UPDATE OF verified_score ON users
        FOR EACH ROW EXECUTE FUNCTION hexbuster_board_changed();
    )sql",
    // The notice names a player with a verified score ("<score> <name>"), so that every server's
    // rank index follows as its leaderboard does; a new account without one stays "0".
    R"sql(
    CREATE OR REPLACE FUNCTION hexbuster_board_changed() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
        IF TG_OP = 'INSERT' OR NEW.verified_score IS DISTINCT FROM OLD.verified_score THEN
            PERFORM pg_notify('hexbuster_board', CASE WHEN NEW.verified_score IS NULL THEN '0'
                ELSE NEW.verified_score::text || ' ' || NEW.username END);
        END IF;
        RETURN NULL;
    END $$;
    )sql",
};

// The names are what run() is called with, and callers read columns by position, so reordering a
// SELECT list means changing its reader too. Keep the array size equal to the number of entries: a
// larger size would leave null names for connect() to prepare. Where a lookup accepts a name or
// its key, ordering by (username = $1) DESC puts the exact name first, because true sorts above
// false.
constexpr std::array<std::pair<const char*, const char*>, 29> statements{{
    {"create_account",
     "INSERT INTO users (username, username_key, email, password_hash, created_at) "
     "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING RETURNING id"},
    {"find_account",
     "SELECT id, username, email, password_hash, top_score, created_at FROM users WHERE "
     "username = $1 OR username_key = $2 ORDER BY (username = $1) DESC LIMIT 1"},
    {"top_users",
     "SELECT username, verified_score FROM users WHERE verified_score IS NOT NULL "
     "ORDER BY verified_score DESC, username LIMIT $1"},
    {"verified_scores",
     "SELECT username, verified_score FROM users WHERE verified_score IS NOT NULL"},
    {"user_id",
     "SELECT id FROM users WHERE username = $1 OR username_key = $2 "
     "ORDER BY (username = $1) DESC LIMIT 1"},
    {"achievements",
     "SELECT achievement FROM achievements WHERE user_id = $1 ORDER BY achievement"},
    {"record_achievement",
     "INSERT INTO achievements (user_id, achievement) VALUES ($1, $2) ON CONFLICT DO NOTHING"},
    {"open_session", "INSERT INTO sessions (token_hash, user_id, expires_at) VALUES ($1, $2, $3)"},
    {"session_owner",
     "SELECT users.id, users.username, sessions.expires_at FROM sessions JOIN users ON users.id = "
     "sessions.user_id "
     "WHERE sessions.token_hash = $1 AND sessions.expires_at > $2"},
    {"close_session", "DELETE FROM sessions WHERE token_hash = $1"},
    {"purge_expired_sessions", "DELETE FROM sessions WHERE expires_at <= $1"},
    {"ping", "SELECT 1"},
    {"username_collisions",
     "SELECT collision.user_id, kept.username, holder.username FROM username_collisions AS "
     "collision JOIN users AS kept ON kept.id = collision.user_id JOIN users AS holder ON "
     "holder.id = collision.holder_id ORDER BY collision.user_id"},
    {"lock_user", "SELECT verified_score FROM users WHERE id = $1 FOR UPDATE"},
    {"drop_expired_runs", "DELETE FROM runs WHERE user_id = $1 AND expires_at <= $2"},
    {"drop_oldest_open_runs",
     "DELETE FROM runs WHERE id IN (SELECT id FROM runs WHERE user_id = $1 AND spent_score IS "
     "NULL ORDER BY id DESC OFFSET $2)"},
    {"insert_run",
     "INSERT INTO runs (run_id, user_id, seed, issued_at, expires_at) VALUES ($1, $2, $3, $4, $5)"},
    {"count_game", "UPDATE users SET games_played = games_played + 1 WHERE id = $1"},
    {"find_run",
     "SELECT user_id, seed, expires_at, spent_score, spent_digest, spent_top_score FROM runs "
     "WHERE run_id = $1"},
    {"spend_run",
     "UPDATE runs SET spent_score = $1, spent_digest = $2, spent_top_score = $3 WHERE run_id = $4 "
     "AND user_id = $5 AND spent_score IS NULL"},
    {"raise_verified_score",
     "UPDATE users SET verified_score = $1, top_score = GREATEST(top_score, $1) WHERE id = $2"},
    {"keep_best_run",
     "INSERT INTO best_runs (user_id, seed, rules_identity, recorded_at, recording) VALUES ($1, "
     "$2, $3, $4, $5) ON CONFLICT (user_id) DO UPDATE SET seed = excluded.seed, rules_identity = "
     "excluded.rules_identity, recorded_at = excluded.recorded_at, recording = excluded.recording"},
    {"lock_run", "SELECT 1 FROM runs WHERE run_id = $1 FOR UPDATE"},
    {"first_run_achievement",
     "SELECT newly FROM run_achievements WHERE run_id = $1 AND achievement = $2"},
    {"record_run_achievement",
     "INSERT INTO run_achievements (run_id, achievement, newly) VALUES ($1, $2, $3)"},
    {"best_run",
     "SELECT best_runs.seed, best_runs.rules_identity, users.verified_score, "
     "best_runs.recorded_at, best_runs.recording FROM best_runs JOIN users ON users.id = "
     "best_runs.user_id WHERE users.id = $1"},
    {"count_players", "SELECT count(*) FROM users"},
    {"count_achievements", "SELECT achievement, count(*) FROM achievements GROUP BY achievement"},
    {"profile",
     "SELECT users.created_at, users.games_played, users.verified_score, "
     "coalesce(best_runs.recorded_at, '') FROM users LEFT JOIN best_runs ON best_runs.user_id = "
     "users.id WHERE users.id = $1"},
}};

// Gives every account without a key its key, oldest first; an account whose key is already
// held is recorded as a collision instead (and never deleted). Runs inside the migration's
// transaction and lock.
void assign_missing_keys(PgConnection& connection, const UsernameKeyFunction& username_key) {
    // Accounts already listed as collisions are left out. They keep a NULL key, so without this
    // filter each start would pick them up again and violate the primary key of
    // username_collisions.
    connection.prepare("missing_keys",
                       "SELECT id, username FROM users WHERE username_key IS NULL AND id NOT IN "
                       "(SELECT user_id FROM username_collisions) ORDER BY id");
    // Looked up afresh for every account, so it also sees the keys assigned earlier in this same
    // transaction.
    connection.prepare("key_holder", "SELECT id FROM users WHERE username_key = $1");
    connection.prepare("record_collision",
                       "INSERT INTO username_collisions (user_id, holder_id) VALUES ($1, $2)");
    connection.prepare("assign_key", "UPDATE users SET username_key = $1 WHERE id = $2");
    // Suppose accounts 3 and 8 have names that yield the same key. Account 3 comes first, finds no
    // holder and gets the key; account 8 then finds 3 and is recorded as the pair (8, 3).
    const auto missing = connection.run("missing_keys", {});
    for (int row = 0; row < missing.rows(); ++row) {
        const auto id = missing.text(row, 0);
        const auto key = username_key(missing.text(row, 1));
        const auto holder = connection.run("key_holder", {key});
        if (holder.empty()) {
            connection.run("assign_key", {key, id});
        } else {
            // The account's username_key stays NULL, which a UNIQUE column accepts any number of
            // times. Such an account is found by its exact name only.
            connection.run("record_collision", {id, holder.text(0, 0)});
        }
    }
}

// Brings the schema up to the newest version in one transaction. PostgreSQL rolls back schema
// changes like any other, so a failing step leaves the database at the version it had. On a
// current database the loop does nothing, but missing keys and expired rows are still handled at
// every start.
void migrate(PgConnection& connection, const UsernameKeyFunction& username_key) {
    // Outside the try block, since there is nothing to roll back if BEGIN itself fails.
    connection.execute("BEGIN");
    try {
        // Several servers may start against one database at once; one migrates, the others wait.
        connection.execute("SELECT pg_advisory_xact_lock(7340611)");
        connection.execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        // PostgreSQL resolves table names when a statement is prepared, so this has to follow the
        // CREATE TABLE.
        connection.prepare("schema_version",
                           "SELECT coalesce(max(version), 0) FROM schema_version");
        connection.prepare("set_schema_version",
                           "INSERT INTO schema_version (version) VALUES ($1)");
        // The stored version is also the index of the next entry to apply, and an empty table
        // counts as 0. At version 3, entries 3 and 4 run and rows 4 and 5 are added.
        auto version = static_cast<std::size_t>(connection.run("schema_version", {}).integer(0, 0));
        for (; version < migrations.size(); ++version) {
            // An entry holds several SQL statements, which a prepared statement cannot, hence
            // execute.
            connection.execute(migrations[version]);
            connection.run("set_schema_version", {std::to_string(version + 1)});
        }
        // Needs the username_key column and the username_collisions table, so it can only run
        // after the second entry has been applied.
        assign_missing_keys(connection, username_key);
        // Expiry times are Unix seconds, the unit that extract(epoch ...) yields. Each deleted
        // session also fires the sessions_closed trigger, whose notices go out at COMMIT.
        connection.execute("DELETE FROM sessions WHERE expires_at < extract(epoch FROM now())");
        // Rows in run_achievements go with their run through ON DELETE CASCADE; what the player
        // earned stays in achievements.
        connection.execute("DELETE FROM runs WHERE expires_at < extract(epoch FROM now())");
        connection.execute("COMMIT");
    } catch (...) {
        // Ending the transaction also releases the advisory lock, so a waiting server can go on
        // and try the migration itself.
        connection.execute("ROLLBACK");
        throw;
    }
}

// Expects the name in column 0 and the score in column 1, and keeps the order of the rows. The
// cast loses nothing: the schema limits scores to 0 to 4294967295, and both queries that feed this
// leave out NULL scores.
std::vector<RankedUser> ranked_users(const PgResult& result) {
    std::vector<RankedUser> users;
    users.reserve(static_cast<std::size_t>(result.rows()));
    for (int row = 0; row < result.rows(); ++row)
        users.push_back({result.text(row, 0), static_cast<std::uint32_t>(result.integer(row, 1))});
    return users;
}

// Seeds use the full unsigned 64-bit range, which BIGINT cannot hold: 18446744073709551615 is
// above its maximum of 9223372036854775807. They are therefore stored as decimal text and parsed
// here.
std::uint64_t seed_from_text(const std::string& text) {
    return std::stoull(text);
}

}  // namespace

// Borrows one pooled connection for the length of a call.
class PgStore::Lease {
  public:
    // Blocks until a connection is idle. A thread that already holds a Lease must not take another
    // or call PgStore::run: with a single connection in the pool it would wait for itself.
    explicit Lease(PgStore& store) : store_(store) {
        std::unique_lock lock(store_.mutex_);
        // The condition is checked again on every wake-up, because another caller may have taken
        // the returned connection first.
        store_.returned_.wait(lock, [this] { return !store_.idle_.empty(); });
        connection_ = std::move(store_.idle_.back());
        store_.idle_.pop_back();
        // Released before the connection is tested or replaced, so that slow network work does not
        // stop other threads from borrowing or returning theirs.
        lock.unlock();
        // A connection the server dropped (a restart, an administrator) is replaced before use.
        if (!connection_->usable()) {
            try {
                // If connect() throws, the assignment never happens and connection_ still owns the
                // dropped connection.
                connection_ = store_.connect();
            } catch (...) {
                // The destructor does not run when a constructor throws, so the slot is returned
                // by hand. Otherwise each failed reconnect would shrink the pool by one, until
                // callers waited forever. The next borrower tests the dropped connection again and
                // retries.
                give_back();
                throw;
            }
        }
    }
    ~Lease() { give_back(); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PgConnection& operator*() { return *connection_; }
    PgConnection* operator->() { return connection_.get(); }

  private:
    // Runs exactly once per successful wait, either from the destructor or from the failed
    // constructor.
    void give_back() {
        {
            const std::lock_guard lock(store_.mutex_);
            store_.idle_.push_back(std::move(connection_));
        }
        // One returned connection can serve one waiter, so waking one is enough. The lock is
        // already free by then, and the woken thread can take it at once.
        store_.returned_.notify_one();
    }

    PgStore& store_;
    // Moved out of idle_ for the length of the lease, so a connection belongs either to the pool
    // or to one borrower.
    std::unique_ptr<PgConnection> connection_;
};

// Needs at least one connection, since every later call waits for the pool to offer one. An
// exception from the migration or from connecting leaves no store behind.
PgStore::PgStore(const std::string& url, std::size_t connections,
                 const UsernameKeyFunction& username_key)
    : url_(url) {
    // Uses a temporary connection that closes at the end of this statement. It must finish before
    // connect() is called, because the prepared statements refer to tables and columns that the
    // newest migration level provides.
    migrate(*std::make_unique<PgConnection>(url_), username_key);
    for (std::size_t i = 0; i < connections; ++i) idle_.push_back(connect());
}

// Used for the initial pool and for replacements in Lease. Prepared statements belong to one
// server session, so a new connection has to prepare all of them again.
std::unique_ptr<PgConnection> PgStore::connect() const {
    auto connection = std::make_unique<PgConnection>(url_);
    for (const auto& [name, sql] : statements) connection->prepare(name, sql);
    return connection;
}

// The connection goes back to the pool on return, while the result stays valid because a PGresult
// does not depend on its connection. Each call may get a different connection, so statements that
// belong to one transaction must share a Lease instead.
PgResult PgStore::run(const char* name, const std::vector<std::string>& parameters) {
    Lease connection(*this);
    return connection->run(name, parameters);
}

// ON CONFLICT DO NOTHING returns no row when the name or its key is taken, and that becomes
// nullopt. The caller is not told which of the two clashed.
std::optional<UserId> PgStore::create_account(const NewAccount& account) {
    const auto result =
        run("create_account", {account.username, account.username_key, account.email,
                               account.password_hash, account.created_at});
    if (result.empty()) return std::nullopt;
    return result.integer(0, 0);
}

// A name can match two rows: one by its exact spelling and another that holds the key. The exact
// match wins, so an account listed as a collision can still be reached under its own name.
std::optional<Account> PgStore::find_account(const UserName& name) {
    const auto result = run("find_account", {name.display, name.key});
    if (result.empty()) return std::nullopt;
    return Account{result.integer(0, 0),
                   result.text(0, 1),
                   result.text(0, 2),
                   result.text(0, 3),
                   static_cast<std::uint32_t>(result.integer(0, 4)),
                   result.text(0, 5)};
}

// Equal scores are ordered by name, so the cut at the limit is the same on every call over the
// same data.
std::vector<RankedUser> PgStore::top_users(std::size_t limit) {
    return ranked_users(run("top_users", {std::to_string(limit)}));
}

// Returns every player with a verified score in no particular order; a caller that needs ranks
// must sort.
std::vector<RankedUser> PgStore::verified_scores() {
    return ranked_users(run("verified_scores", {}));
}

// Tells an unknown user (nullopt) from a user who has earned nothing (an empty list).
std::optional<std::vector<int>> PgStore::achievements(const UserName& name) {
    Lease connection(*this);
    // One snapshot for both reads, so a user created or earning in between cannot mislead.
    connection->execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
        const auto user = connection->run("user_id", {name.display, name.key});
        std::optional<std::vector<int>> ids;
        if (!user.empty()) {
            const auto earned = connection->run("achievements", {user.text(0, 0)});
            // Engages the optional before the loop, so a user without rows yields an empty list
            // and not nullopt.
            ids.emplace();
            for (int row = 0; row < earned.rows(); ++row)
                ids->push_back(static_cast<int>(earned.integer(row, 0)));
        }
        // Inside the try block, so a failing COMMIT is handled like a failing read.
        connection->execute("COMMIT");
        return ids;
    } catch (...) {
        connection->execute("ROLLBACK");
        throw;
    }
}

void PgStore::open_session(const SessionGrant& grant) {
    run("open_session",
        {grant.token_hash, std::to_string(grant.user), std::to_string(grant.expires_at)});
}

// A session ends at the very second of expires_at. One that expires at 1000 is found when now is
// 999 but not when it is 1000, the same moment from which purge_expired_sessions deletes it.
std::optional<SessionOwner> PgStore::session_owner(std::string_view token_hash, std::int64_t now) {
    const auto result = run("session_owner", {std::string(token_hash), std::to_string(now)});
    if (result.empty()) return std::nullopt;
    return SessionOwner{result.integer(0, 0), result.text(0, 1), result.integer(0, 2)};
}

// Closing an unknown or already closed session changes no row, raises no error and sends no
// notice.
void PgStore::close_session(std::string_view token_hash) {
    run("close_session", {std::string(token_hash)});
}

// Returns how many sessions were deleted. The trigger works per row, so each of them is announced
// to the listening servers.
std::size_t PgStore::purge_expired_sessions(std::int64_t now) {
    return static_cast<std::size_t>(
        run("purge_expired_sessions", {std::to_string(now)}).changed_rows());
}

void PgStore::ping() {
    run("ping", {});
}

std::vector<NameCollision> PgStore::username_collisions() {
    const auto result = run("username_collisions", {});
    std::vector<NameCollision> collisions;
    collisions.reserve(static_cast<std::size_t>(result.rows()));
    for (int row = 0; row < result.rows(); ++row)
        collisions.push_back({result.integer(row, 0), result.text(row, 1), result.text(row, 2)});
    return collisions;
}

// Stores a new ticket and keeps the user at no more than max_open unspent runs, where max_open
// must be at least 1. The count of games rises in the same transaction, so it never counts a
// ticket that was not stored.
void PgStore::open_run(UserId user, const RunTicket& ticket, std::size_t max_open) {
    Lease connection(*this);
    const auto id = std::to_string(user);
    in_transaction(*connection, "BEGIN", [&] {
        // Locking the user first keeps two tickets taken at once from both passing the bound.
        connection->run("lock_user", {id});
        // Removes expired runs, spent or not, before the bound is applied, so they do not take up
        // places. The ticket's own issue time serves as the current time.
        connection->run("drop_expired_runs", {id, std::to_string(ticket.issued_at)});
        // Makes room for the ticket about to be inserted. With max_open 3 and open runs 10, 11 and
        // 12, the newest two are skipped and run 10 is deleted; the insert then brings the total
        // back to 3.
        connection->run("drop_oldest_open_runs", {id, std::to_string(max_open - 1)});
        connection->run("insert_run",
                        {ticket.run_id, id, std::to_string(ticket.seed),
                         std::to_string(ticket.issued_at), std::to_string(ticket.expires_at)});
        connection->run("count_game", {id});
    });
}

// An expired run is still returned for as long as its row exists; expires_at is passed on for the
// caller to compare.
std::optional<RunRecord> PgStore::find_run(std::string_view run_id) {
    const auto result = run("find_run", {std::string(run_id)});
    if (result.empty()) return std::nullopt;
    RunRecord found{
        result.integer(0, 0), seed_from_text(result.text(0, 1)), result.integer(0, 2), {}};
    // A NULL spent_score marks a run as still open. The three spent columns are written by one
    // UPDATE, so testing the first is enough to read them all.
    if (!result.is_null(0, 3)) {
        found.spent = SpentRun{static_cast<std::uint32_t>(result.integer(0, 3)), result.text(0, 4),
                               static_cast<std::uint32_t>(result.integer(0, 5))};
    }
    return found;
}

// Spends a run once and returns the player's best score afterwards. The result is nullopt when the
// run is unknown, belongs to another user or was spent before; an unknown user throws.
std::optional<std::uint32_t> PgStore::spend_run(UserId user, const VerifiedRun& verified) {
    Lease connection(*this);
    const auto id = std::to_string(user);
    return in_transaction(*connection, "BEGIN", [&]() -> std::optional<std::uint32_t> {
        // Holding the user's row until the transaction ends makes two runs of one player finish in
        // turn, so the second compares with the best score the first has left.
        const auto locked = connection->run("lock_user", {id});
        if (locked.empty()) throw StoreError("postgresql: no user with id " + id);
        std::optional<std::uint32_t> best;
        if (!locked.is_null(0, 0)) best = static_cast<std::uint32_t>(locked.integer(0, 0));
        // With a best of 500, a score of 700 gives top 700 and replaces the best run, while 300
        // gives top 500 and leaves it alone. A tie keeps the older recording. A first verified run
        // counts as better even with score 0.
        const bool better = !best || verified.score > *best;
        const std::uint32_t top = better ? verified.score : *best;
        const auto score = std::to_string(verified.score);
        // The update matches only an unspent run of this user, so its row count is the test for
        // single use. It comes before the writes to the user's score, which a refused run
        // therefore never reaches.
        if (connection
                ->run("spend_run",
                      {score, verified.recording_digest, std::to_string(top), verified.run_id, id})
                .changed_rows() != 1)
            return std::nullopt;
        if (better) {
            // Also lifts top_score, but never lowers it if an older unverified score is higher.
            // The change of verified_score fires the leaderboard notice.
            connection->run("raise_verified_score", {score, id});
            // Written together with the score, because best_run takes the score from users and the
            // recording from best_runs, and the two must describe the same run.
            connection->run("keep_best_run",
                            {id, std::to_string(verified.seed), verified.rules_identity,
                             verified.recorded_at, verified.recording});
        }
        return top;
    });
}

// Answers whether this achievement was new to the player, or nullopt for an unknown run. Repeating
// a call gives the first answer again: once true has been stored for a run, a second post also
// returns true although the player has the achievement by then.
std::optional<bool> PgStore::record_run_achievement(UserId user, std::string_view run_id,
                                                    int achievement) {
    Lease connection(*this);
    const std::string run(run_id);
    // Here id is the number of the achievement, not of the user.
    const auto id = std::to_string(achievement);
    return in_transaction(*connection, "BEGIN", [&]() -> std::optional<bool> {
        // The run's lock orders two posts of one run and achievement: the second sees the first.
        if (connection->run("lock_run", {run}).empty()) return std::nullopt;
        const auto first = connection->run("first_run_achievement", {run, id});
        // libpq delivers booleans in text form as "t" or "f".
        if (!first.empty()) return first.text(0, 0) == "t";
        // The insert changes one row if the player lacked the achievement and none if it was
        // earned before, perhaps in another run.
        const bool newly =
            connection->run("record_achievement", {std::to_string(user), id}).changed_rows() == 1;
        connection->run("record_run_achievement", {run, id, newly ? "true" : "false"});
        return newly;
    });
}

// Yields nullopt both for an unknown user and for one who has no best run yet.
std::optional<BestRun> PgStore::best_run(UserId user) {
    const auto result = run("best_run", {std::to_string(user)});
    if (result.empty()) return std::nullopt;
    return BestRun{seed_from_text(result.text(0, 0)), result.text(0, 1),
                   static_cast<std::uint32_t>(result.integer(0, 2)), result.text(0, 3),
                   result.text(0, 4)};
}

// The left join keeps players without a best run: their recording time is empty text and
// verified_score stays unset. Only an unknown user gives nullopt.
std::optional<Profile> PgStore::profile(UserId user) {
    const auto result = run("profile", {std::to_string(user)});
    if (result.empty()) return std::nullopt;
    Profile found{result.text(0, 0), static_cast<std::uint64_t>(result.integer(0, 1)), std::nullopt,
                  result.text(0, 3)};
    if (!result.is_null(0, 2))
        found.verified_score = static_cast<std::uint32_t>(result.integer(0, 2));
    return found;
}

AchievementCounts PgStore::achievement_counts() {
    Lease connection(*this);
    // One snapshot: the counts and the number of players from one moment.
    return in_transaction(*connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", [&] {
        AchievementCounts counts;
        counts.players =
            static_cast<std::uint64_t>(connection->run("count_players", {}).integer(0, 0));
        // Grouping returns no row for an achievement that nobody has earned, so the loop touches
        // only the entries that occur.
        const auto earned = connection->run("count_achievements", {});
        for (int row = 0; row < earned.rows(); ++row) {
            const auto id = earned.integer(row, 0);
            // Achievement numbers start at 1 and array positions at 0, so 1 goes to position 0 and
            // 7 to position 6. The test keeps the index within those bounds.
            if (id >= 1 && id <= 7)
                counts.earned[static_cast<std::size_t>(id - 1)] =
                    static_cast<std::uint64_t>(earned.integer(row, 1));
        }
        return counts;
    });
}

}  // namespace hexbuster::storage
