/*
 * Keeps accounts, sessions, game runs and achievements in one SQLite database. Opening the store
 * sets the journal mode, brings the schema up to date and drops expired rows, so the later calls
 * find their tables in place. Calls that write take writer_mutex_ and share writer_; calls that
 * read go through reader(), which hands the calling thread its own connection. A run is stored by
 * open_run and used up once by spend_run, while record_run_achievement needs its row to exist
 * still. Row counts from changes() are read before the lock is released, since the next write on
 * writer_ replaces them.
 */
#include "storage/sqlite/sqlite_store.hpp"

#include <array>
#include <utility>
#include <vector>

#include "storage/transaction.hpp"

namespace hexbuster::storage {
namespace {

// Each entry moves the schema one version up; entries are never edited once released.
constexpr std::array migrations{
    R"sql(
    CREATE TABLE users (
        id INTEGER PRIMARY KEY,
        username TEXT NOT NULL UNIQUE,
        email TEXT NOT NULL,
        password_hash TEXT NOT NULL,
        top_score INTEGER NOT NULL DEFAULT 0 CHECK (top_score BETWEEN 0 AND 4294967295),
        created_at TEXT NOT NULL
    );
    CREATE INDEX users_by_rank ON users (top_score DESC, username);
    CREATE TABLE achievements (
        user_id INTEGER NOT NULL REFERENCES users (id),
        achievement INTEGER NOT NULL CHECK (achievement BETWEEN 1 AND 7),
        PRIMARY KEY (user_id, achievement)
    ) WITHOUT ROWID;
    CREATE TABLE sessions (
        token_hash TEXT PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES users (id),
        expires_at INTEGER NOT NULL
    ) WITHOUT ROWID;
    )sql",
    // Uniqueness by a case-folded key, filled in by assign_missing_keys (it needs Unicode
    // tables SQL does not have). An account whose key an older one holds keeps its exact name
    // and is listed in username_collisions.
    R"sql(
    ALTER TABLE users ADD COLUMN username_key TEXT;
    CREATE UNIQUE INDEX users_by_key ON users (username_key);
    CREATE TABLE username_collisions (
        user_id INTEGER PRIMARY KEY REFERENCES users (id),
        holder_id INTEGER NOT NULL REFERENCES users (id)
    );
    )sql",
    // Verified runs. top_score stays as it was, now unverified: only verified_score ranks.
    R"sql(
    ALTER TABLE users ADD COLUMN verified_score INTEGER
        CHECK (verified_score BETWEEN 0 AND 4294967295);
    ALTER TABLE users ADD COLUMN games_played INTEGER NOT NULL DEFAULT 0;
    DROP INDEX users_by_rank;
    CREATE INDEX users_by_verified_rank ON users (verified_score DESC, username)
        WHERE verified_score IS NOT NULL;
    CREATE TABLE runs (
        id INTEGER PRIMARY KEY,
        run_id TEXT NOT NULL UNIQUE,
        user_id INTEGER NOT NULL REFERENCES users (id),
        seed TEXT NOT NULL,
        issued_at INTEGER NOT NULL,
        expires_at INTEGER NOT NULL,
        spent_score INTEGER,
        spent_digest TEXT,
        spent_top_score INTEGER
    );
    CREATE INDEX runs_by_user ON runs (user_id, id);
    CREATE TABLE run_achievements (
        run_id TEXT NOT NULL REFERENCES runs (run_id) ON DELETE CASCADE,
        achievement INTEGER NOT NULL CHECK (achievement BETWEEN 1 AND 7),
        newly INTEGER NOT NULL,
        PRIMARY KEY (run_id, achievement)
    ) WITHOUT ROWID;
    CREATE TABLE best_runs (
        user_id INTEGER PRIMARY KEY REFERENCES users (id),
        seed TEXT NOT NULL,
        rules_identity TEXT NOT NULL,
        recorded_at TEXT NOT NULL,
        recording TEXT NOT NULL
    );
    )sql",
};

// Gives every account without a key its key, oldest first; an account whose key is already
// held is recorded as a collision instead (and never deleted).
void assign_missing_keys(SqliteConnection& connection, const UsernameKeyFunction& username_key) {
    // The names are collected before anything is updated: SQLite leaves it undefined whether a
    // running SELECT sees rows that the same connection changes meanwhile.
    std::vector<std::pair<std::int64_t, std::string>> missing;
    {
        auto select = connection.query(
            "SELECT id, username FROM users WHERE username_key IS NULL AND id NOT IN "
            "(SELECT user_id FROM username_collisions) ORDER BY id");
        while (select.step()) missing.emplace_back(select.integer(0), select.text(1));
    }
    for (const auto& [id, username] : missing) {
        // Keys are looked up one account at a time so that a key given earlier in this loop is
        // seen. If ids 4 and 9 both yield the key "ann", 4 finds no holder and takes it, then 9
        // finds 4 and is recorded as the pair (9, 4).
        const auto key = username_key(username);
        std::optional<std::int64_t> holder;
        {
            auto find = connection.query("SELECT id FROM users WHERE username_key = ?");
            if (find.bind(1, key).step()) holder = find.integer(0);
        }
        if (holder) {
            // The account's username_key stays NULL, which the unique index permits for several
            // rows because SQLite counts NULLs as distinct. The new row also keeps the account out
            // of the SELECT above on the next start.
            connection.query("INSERT INTO username_collisions (user_id, holder_id) VALUES (?, ?)")
                .bind(1, id)
                .bind(2, *holder)
                .step();
        } else {
            connection.query("UPDATE users SET username_key = ? WHERE id = ?")
                .bind(1, key)
                .bind(2, id)
                .step();
        }
    }
}

// Applies the pending schema steps and fills in missing keys as one transaction. SQLite rolls back
// schema changes like data, so a failing step leaves the database at the version it had before.
void migrate(SqliteConnection& connection, const UsernameKeyFunction& username_key) {
    // IMMEDIATE takes the write lock before the version is read; otherwise another process
    // starting up could read the same version and apply the same steps.
    connection.execute("BEGIN IMMEDIATE");
    try {
        connection.execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        std::size_t version = 0;
        {
            // A new database has no version rows, so max() is NULL and coalesce turns it into 0,
            // which starts the loop at the first migration.
            auto current = connection.query("SELECT coalesce(max(version), 0) FROM schema_version");
            current.step();
            version = static_cast<std::size_t>(current.integer(0));
        }
        // The stored version is also the index of the next entry to apply. A database at version 1
        // runs migrations[1] and records 2, then runs migrations[2] and records 3. Reordering or
        // removing entries would break this link.
        for (; version < migrations.size(); ++version) {
            connection.execute(migrations[version]);
            connection.query("INSERT INTO schema_version (version) VALUES (?)")
                .bind(1, static_cast<std::int64_t>(version + 1))
                .step();
        }
        // Runs on every start, not just after the step that adds the column; once each account has
        // a key or a collision row, it finds nothing to do.
        assign_missing_keys(connection, username_key);
        connection.execute("COMMIT");
    } catch (...) {
        connection.execute("ROLLBACK");
        throw;
    }
}

// Seeds are kept as decimal text because SQLite integers are signed 64-bit: a seed such as
// 18446744073709551615 is above their maximum of 9223372036854775807. The writing side uses
// std::to_string, which this reverses.
std::uint64_t seed_from_text(const std::string& text) {
    return std::stoull(text);
}

}  // namespace

// writer_ opens from path_, not from the moved-from parameter, so path_ must stay declared before
// writer_ in the class. No lock is taken here because no other thread can have the object yet.
SqliteStore::SqliteStore(std::string path, const UsernameKeyFunction& username_key)
    : path_(std::move(path)), writer_(path_) {
    // The journal mode cannot change inside a transaction, so this comes before migrate. WAL mode
    // is stored in the database file and so holds for the reader connections too, while
    // synchronous applies to this connection alone.
    writer_.execute("PRAGMA journal_mode = WAL");
    writer_.execute("PRAGMA synchronous = NORMAL");
    migrate(writer_, username_key);
    // The clean-up has to follow migrate, which creates these tables in a new database.
    writer_.execute("DELETE FROM sessions WHERE expires_at < unixepoch()");
    // Spent runs go as well once they expire. The best run survives this, since best_runs holds
    // its own copy of the seed and recording and does not refer to runs.
    writer_.execute("DELETE FROM runs WHERE expires_at < unixepoch()");
}

// Opens a connection the first time a thread asks and returns the same one to it afterwards. The
// lock guards only the map: the returned reference is used without it, which works because no
// other thread is handed that connection and the unique_ptr keeps its address fixed when the map
// grows.
SqliteConnection& SqliteStore::reader() {
    const std::lock_guard lock(readers_mutex_);
    auto& connection = readers_[std::this_thread::get_id()];
    // operator[] leaves a null pointer for a new thread. If opening throws, the entry stays null
    // and the next call tries again.
    if (!connection) {
        connection = std::make_unique<SqliteConnection>(path_);
        // Makes SQLite reject writes on this connection, so a write sent here by mistake fails
        // instead of bypassing writer_mutex_.
        connection->execute("PRAGMA query_only = ON");
    }
    return *connection;
}

std::optional<UserId> SqliteStore::create_account(const NewAccount& account) {
    const std::lock_guard lock(writer_mutex_);
    // DO NOTHING names no column, so it covers both the exact name and its key. A conflict on
    // either yields no RETURNING row, which the first step() reports as false. Letting the insert
    // decide avoids a separate check beforehand.
    auto insert = writer_.query(
        "INSERT INTO users (username, username_key, email, password_hash, created_at) "
        "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING RETURNING id");
    insert.bind(1, account.username)
        .bind(2, account.username_key)
        .bind(3, account.email)
        .bind(4, account.password_hash)
        .bind(5, account.created_at);
    if (!insert.step()) return std::nullopt;
    const UserId id = insert.integer(0);
    // The statement is stepped to its end because an INSERT with RETURNING is still active after
    // it hands over its row, and its implicit transaction commits only when it finishes.
    while (insert.step()) {
    }
    return id;
}

std::optional<Account> SqliteStore::find_account(const UserName& name) {
    // Two rows can match, one by exact name and one by key. The comparison in ORDER BY gives 1 or
    // 0, so the exact name sorts first. With "Ann" holding the key "ann" and "ANN" kept as a
    // collision, a lookup of "ANN" matches both and returns "ANN"; a lookup of "aNN" matches only
    // the key and returns "Ann".
    auto select = reader().query(
        "SELECT id, username, email, password_hash, top_score, created_at FROM users WHERE "
        "username = ?1 OR username_key = ?2 ORDER BY username = ?1 DESC LIMIT 1");
    if (!select.bind(1, name.display).bind(2, name.key).step()) return std::nullopt;
    return Account{select.integer(0),
                   select.text(1),
                   select.text(2),
                   select.text(3),
                   static_cast<std::uint32_t>(select.integer(4)),
                   select.text(5)};
}

std::vector<RankedUser> SqliteStore::top_users(std::size_t limit) {
    // The IS NOT NULL condition and the sort order mirror the partial index
    // users_by_verified_rank; SQLite can use that index only while the query implies its
    // condition. The verified score travels in the top_score field of RankedUser.
    auto select = reader().query(
        "SELECT username, verified_score FROM users WHERE verified_score IS NOT NULL "
        "ORDER BY verified_score DESC, username LIMIT ?");
    select.bind(1, static_cast<std::int64_t>(limit));
    std::vector<RankedUser> users;
    while (select.step())
        users.push_back({select.text(0), static_cast<std::uint32_t>(select.integer(1))});
    return users;
}

std::vector<RankedUser> SqliteStore::verified_scores() {
    auto select = reader().query(
        "SELECT username, verified_score FROM users WHERE verified_score IS NOT NULL");
    std::vector<RankedUser> users;
    while (select.step())
        users.push_back({select.text(0), static_cast<std::uint32_t>(select.integer(1))});
    return users;
}

// Finds the user by the same rule as find_account, then reads the ids on the same connection, so
// both reads see one WAL snapshot.
std::optional<std::vector<int>> SqliteStore::achievements(const UserName& name) {
    auto& connection = reader();
    // One read transaction, so a user created or earning between the two reads cannot mislead.
    connection.execute("BEGIN");
    try {
        std::optional<UserId> user;
        {
            auto select = connection.query(
                "SELECT id FROM users WHERE username = ?1 OR username_key = ?2 "
                "ORDER BY username = ?1 DESC LIMIT 1");
            if (select.bind(1, name.display).bind(2, name.key).step()) user = select.integer(0);
        }
        std::optional<std::vector<int>> ids;
        if (user) {
            auto select = connection.query(
                "SELECT achievement FROM achievements WHERE user_id = ? ORDER BY achievement");
            select.bind(1, *user);
            // Makes the answer an empty list before any row is read, so a known user without
            // achievements differs from an unknown one, for whom ids stays empty as an optional.
            ids.emplace();
            while (select.step()) ids->push_back(static_cast<int>(select.integer(0)));
        }
        connection.execute("COMMIT");
        return ids;
    } catch (...) {
        connection.execute("ROLLBACK");
        throw;
    }
}

void SqliteStore::open_session(const SessionGrant& grant) {
    const std::lock_guard lock(writer_mutex_);
    writer_.query("INSERT INTO sessions (token_hash, user_id, expires_at) VALUES (?, ?, ?)")
        .bind(1, grant.token_hash)
        .bind(2, grant.user)
        .bind(3, grant.expires_at)
        .step();
}

std::optional<SessionOwner> SqliteStore::session_owner(std::string_view token_hash,
                                                       std::int64_t now) {
    // A session counts as expired from the second expires_at itself: one with expires_at 100 is
    // found at now = 99 but not at now = 100. purge_expired_sessions uses the exact opposite
    // condition, so it never deletes a session this query would still return.
    auto select = reader().query(
        "SELECT users.id, users.username, sessions.expires_at FROM sessions JOIN users ON users.id "
        "= sessions.user_id "
        "WHERE sessions.token_hash = ? AND sessions.expires_at > ?");
    if (!select.bind(1, token_hash).bind(2, now).step()) return std::nullopt;
    return SessionOwner{select.integer(0), select.text(1), select.integer(2)};
}

void SqliteStore::close_session(std::string_view token_hash) {
    const std::lock_guard lock(writer_mutex_);
    writer_.query("DELETE FROM sessions WHERE token_hash = ?").bind(1, token_hash).step();
}

std::size_t SqliteStore::purge_expired_sessions(std::int64_t now) {
    const std::lock_guard lock(writer_mutex_);
    writer_.query("DELETE FROM sessions WHERE expires_at <= ?").bind(1, now).step();
    // Must run under the same lock as the DELETE, or another thread's write could replace the
    // count.
    return static_cast<std::size_t>(writer_.changes());
}

void SqliteStore::ping() {
    // Uses the calling thread's reader, so a thread's first ping also tests that the database can
    // be opened.
    reader().query("SELECT 1").step();
}

std::vector<NameCollision> SqliteStore::username_collisions() {
    // users is joined twice, once for the account that kept its name and once for the key's
    // holder. Ordering by user_id puts older accounts first.
    auto select = reader().query(
        "SELECT collision.user_id, kept.username, holder.username FROM username_collisions AS "
        "collision JOIN users AS kept ON kept.id = collision.user_id JOIN users AS holder ON "
        "holder.id = collision.holder_id ORDER BY collision.user_id");
    std::vector<NameCollision> collisions;
    while (select.step()) collisions.push_back({select.integer(0), select.text(1), select.text(2)});
    return collisions;
}

void SqliteStore::open_run(UserId user, const RunTicket& ticket, std::size_t max_open) {
    const std::lock_guard lock(writer_mutex_);
    in_transaction(writer_, "BEGIN IMMEDIATE", [&] {
        // Expiry is measured against the new ticket's issue time, not the database clock.
        writer_.query("DELETE FROM runs WHERE user_id = ? AND expires_at <= ?")
            .bind(1, user)
            .bind(2, ticket.issued_at)
            .step();
        // Skips the newest max_open - 1 unspent runs and deletes the rest, leaving room for the
        // one inserted next. With max_open 3 and unspent ids 5, 6, 8 and 9, it keeps 9 and 8 and
        // deletes 6 and 5. SQLite accepts OFFSET only after a LIMIT, and -1 means no limit. Spent
        // runs are not counted.
        writer_
            .query(
                "DELETE FROM runs WHERE id IN (SELECT id FROM runs WHERE user_id = ? AND "
                "spent_score IS NULL ORDER BY id DESC LIMIT -1 OFFSET ?)")
            .bind(1, user)
            .bind(2, static_cast<std::int64_t>(max_open - 1))
            .step();
        writer_
            .query(
                "INSERT INTO runs (run_id, user_id, seed, issued_at, expires_at) VALUES (?, ?, ?, "
                "?, ?)")
            .bind(1, ticket.run_id)
            .bind(2, user)
            .bind(3, std::to_string(ticket.seed))
            .bind(4, ticket.issued_at)
            .bind(5, ticket.expires_at)
            .step();
        writer_.query("UPDATE users SET games_played = games_played + 1 WHERE id = ?")
            .bind(1, user)
            .step();
    });
}

// Returns expired and spent runs too while their rows exist; the caller gets expires_at and spent
// to judge by.
std::optional<RunRecord> SqliteStore::find_run(std::string_view run_id) {
    auto select = reader().query(
        "SELECT user_id, seed, expires_at, spent_score, spent_digest, spent_top_score FROM runs "
        "WHERE run_id = ?");
    if (!select.bind(1, run_id).step()) return std::nullopt;
    RunRecord run{select.integer(0), seed_from_text(select.text(1)), select.integer(2), {}};
    // spend_run sets the three spent columns in one UPDATE, so testing one for NULL settles all
    // three.
    if (!select.is_null(3)) {
        run.spent = SpentRun{static_cast<std::uint32_t>(select.integer(3)), select.text(4),
                             static_cast<std::uint32_t>(select.integer(5))};
    }
    return run;
}

std::optional<std::uint32_t> SqliteStore::spend_run(UserId user, const VerifiedRun& run) {
    const std::lock_guard lock(writer_mutex_);
    return in_transaction(writer_, "BEGIN IMMEDIATE", [&]() -> std::optional<std::uint32_t> {
        std::optional<std::uint32_t> best;
        {
            auto select = writer_.query("SELECT verified_score FROM users WHERE id = ?");
            if (!select.bind(1, user).step())
                throw StoreError("sqlite: no user with id " + std::to_string(user));
            if (!select.is_null(0)) best = static_cast<std::uint32_t>(select.integer(0));
        }
        // A first run counts as better even with score 0, because best is then empty. With a best
        // of 500, a score of 500 keeps the earlier run and answers 500, while 620 replaces it and
        // answers 620.
        const bool better = !best || run.score > *best;
        const std::uint32_t top = better ? run.score : *best;
        // The spent_score IS NULL condition makes the run single-use: a second attempt changes no
        // row. The resulting best is stored beside the score so that a retry can be given the same
        // answer even after a later run raises the best.
        writer_
            .query(
                "UPDATE runs SET spent_score = ?, spent_digest = ?, spent_top_score = ? WHERE "
                "run_id = ? AND user_id = ? AND spent_score IS NULL")
            .bind(1, static_cast<std::int64_t>(run.score))
            .bind(2, run.recording_digest)
            .bind(3, static_cast<std::int64_t>(top))
            .bind(4, run.run_id)
            .bind(5, user)
            .step();
        // No row also changes for an unknown run or one of another user. This check precedes the
        // writes to users and best_runs, so returning here commits a transaction that changed
        // nothing.
        if (writer_.changes() != 1) return std::nullopt;
        if (better) {
            // top_score may hold a higher unverified score and is never lowered: 900 stays 900
            // when verified_score becomes 620.
            writer_
                .query(
                    "UPDATE users SET verified_score = ?1, top_score = max(top_score, ?1) WHERE "
                    "id = ?2")
                .bind(1, static_cast<std::int64_t>(run.score))
                .bind(2, user)
                .step();
            // Each account has one row, overwritten as a whole so that its columns describe the
            // same run. The score itself is kept only in users.verified_score, so these two writes
            // must stay in one transaction for best_run to pair them correctly.
            writer_
                .query(
                    "INSERT INTO best_runs (user_id, seed, rules_identity, recorded_at, "
                    "recording) VALUES (?, ?, ?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET seed "
                    "= excluded.seed, rules_identity = excluded.rules_identity, recorded_at = "
                    "excluded.recorded_at, recording = excluded.recording")
                .bind(1, user)
                .bind(2, std::to_string(run.seed))
                .bind(3, run.rules_identity)
                .bind(4, run.recorded_at)
                .bind(5, run.recording)
                .step();
        }
        return top;
    });
}

std::optional<bool> SqliteStore::record_run_achievement(UserId user, std::string_view run_id,
                                                        int achievement) {
    const std::lock_guard lock(writer_mutex_);
    return in_transaction(writer_, "BEGIN IMMEDIATE", [&]() -> std::optional<bool> {
        if (!writer_.query("SELECT 1 FROM runs WHERE run_id = ?").bind(1, run_id).step())
            return std::nullopt;
        {
            // A repeated post is answered from the stored flag. Asking the achievements table
            // instead would turn a first answer of true into false, since the first post already
            // added the row.
            auto first = writer_.query(
                "SELECT newly FROM run_achievements WHERE run_id = ? AND achievement = ?");
            if (first.bind(1, run_id).bind(2, static_cast<std::int64_t>(achievement)).step())
                return first.integer(0) != 0;
        }
        writer_
            .query(
                "INSERT INTO achievements (user_id, achievement) VALUES (?, ?) ON CONFLICT DO "
                "NOTHING")
            .bind(1, user)
            .bind(2, static_cast<std::int64_t>(achievement))
            .step();
        // The insert changes one row if the user lacked the achievement and none if it was there.
        // If run A is first to earn id 3, it stores 1; a later run B with id 3 stores 0, and a
        // repeat for A still answers true.
        const bool newly = writer_.changes() == 1;
        writer_.query("INSERT INTO run_achievements (run_id, achievement, newly) VALUES (?, ?, ?)")
            .bind(1, run_id)
            .bind(2, static_cast<std::int64_t>(achievement))
            .bind(3, std::int64_t{newly})
            .step();
        return newly;
    });
}

std::optional<BestRun> SqliteStore::best_run(UserId user) {
    // The inner join gives no row for a user without a verified run, so that case and an unknown
    // user both answer nothing.
    auto select = reader().query(
        "SELECT best_runs.seed, best_runs.rules_identity, users.verified_score, "
        "best_runs.recorded_at, best_runs.recording FROM best_runs JOIN users ON users.id = "
        "best_runs.user_id WHERE users.id = ?");
    if (!select.bind(1, user).step()) return std::nullopt;
    return BestRun{seed_from_text(select.text(0)), select.text(1),
                   static_cast<std::uint32_t>(select.integer(2)), select.text(3), select.text(4)};
}

std::optional<Profile> SqliteStore::profile(UserId user) {
    // The LEFT JOIN keeps users without a best run, whose missing recorded_at becomes an empty
    // string.
    auto select = reader().query(
        "SELECT users.created_at, users.games_played, users.verified_score, "
        "coalesce(best_runs.recorded_at, '') FROM users LEFT JOIN best_runs ON best_runs.user_id "
        "= users.id WHERE users.id = ?");
    if (!select.bind(1, user).step()) return std::nullopt;
    Profile found{select.text(0), static_cast<std::uint64_t>(select.integer(1)), std::nullopt,
                  select.text(3)};
    if (!select.is_null(2)) found.verified_score = static_cast<std::uint32_t>(select.integer(2));
    return found;
}

AchievementCounts SqliteStore::achievement_counts() {
    auto& connection = reader();
    // One read transaction: the counts and the number of players from one moment.
    return in_transaction(connection, "BEGIN", [&] {
        AchievementCounts counts;
        {
            auto players = connection.query("SELECT count(*) FROM users");
            players.step();
            counts.players = static_cast<std::uint64_t>(players.integer(0));
        }
        auto earned =
            connection.query("SELECT achievement, count(*) FROM achievements GROUP BY achievement");
        // Ids nobody has earned produce no group and keep the zero from the array's initialiser.
        while (earned.step()) {
            const auto id = earned.integer(0);
            // Guards the array index: id 1 goes to slot 0 and id 7 to slot 6.
            if (id >= 1 && id <= 7)
                counts.earned[static_cast<std::size_t>(id - 1)] =
                    static_cast<std::uint64_t>(earned.integer(1));
        }
        return counts;
    });
}

}  // namespace hexbuster::storage
