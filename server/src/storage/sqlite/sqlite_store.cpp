#include "storage/sqlite/sqlite_store.hpp"

#include <array>
#include <utility>
#include <vector>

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
};

// Gives every account without a key its key, oldest first; an account whose key is already
// held is recorded as a collision instead (and never deleted).
void assign_missing_keys(SqliteConnection& connection, const UsernameKeyFunction& username_key) {
    std::vector<std::pair<std::int64_t, std::string>> missing;
    {
        auto select = connection.query(
            "SELECT id, username FROM users WHERE username_key IS NULL AND id NOT IN "
            "(SELECT user_id FROM username_collisions) ORDER BY id");
        while (select.step()) missing.emplace_back(select.integer(0), select.text(1));
    }
    for (const auto& [id, username] : missing) {
        const auto key = username_key(username);
        std::optional<std::int64_t> holder;
        {
            auto find = connection.query("SELECT id FROM users WHERE username_key = ?");
            if (find.bind(1, key).step()) holder = find.integer(0);
        }
        if (holder) {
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

void migrate(SqliteConnection& connection, const UsernameKeyFunction& username_key) {
    connection.execute("BEGIN IMMEDIATE");
    try {
        connection.execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        std::size_t version = 0;
        {
            auto current = connection.query("SELECT coalesce(max(version), 0) FROM schema_version");
            current.step();
            version = static_cast<std::size_t>(current.integer(0));
        }
        for (; version < migrations.size(); ++version) {
            connection.execute(migrations[version]);
            connection.query("INSERT INTO schema_version (version) VALUES (?)")
                .bind(1, static_cast<std::int64_t>(version + 1))
                .step();
        }
        assign_missing_keys(connection, username_key);
        connection.execute("COMMIT");
    } catch (...) {
        connection.execute("ROLLBACK");
        throw;
    }
}

}  // namespace

SqliteStore::SqliteStore(std::string path, const UsernameKeyFunction& username_key)
    : path_(std::move(path)), writer_(path_) {
    writer_.execute("PRAGMA journal_mode = WAL");
    writer_.execute("PRAGMA synchronous = NORMAL");
    migrate(writer_, username_key);
    writer_.execute("DELETE FROM sessions WHERE expires_at < unixepoch()");
}

SqliteConnection& SqliteStore::reader() {
    const std::lock_guard lock(readers_mutex_);
    auto& connection = readers_[std::this_thread::get_id()];
    if (!connection) {
        connection = std::make_unique<SqliteConnection>(path_);
        connection->execute("PRAGMA query_only = ON");
    }
    return *connection;
}

std::optional<UserId> SqliteStore::create_account(const NewAccount& account) {
    const std::lock_guard lock(writer_mutex_);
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
    while (insert.step()) {
    }
    return id;
}

std::optional<Account> SqliteStore::find_account(const UserName& name) {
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
    auto select = reader().query(
        "SELECT username, top_score FROM users ORDER BY top_score DESC, username LIMIT ?");
    select.bind(1, static_cast<std::int64_t>(limit));
    std::vector<RankedUser> users;
    while (select.step())
        users.push_back({select.text(0), static_cast<std::uint32_t>(select.integer(1))});
    return users;
}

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

bool SqliteStore::record_achievement(UserId user, int achievement) {
    const std::lock_guard lock(writer_mutex_);
    writer_
        .query(
            "INSERT INTO achievements (user_id, achievement) VALUES (?, ?) ON CONFLICT DO NOTHING")
        .bind(1, user)
        .bind(2, static_cast<std::int64_t>(achievement))
        .step();
    return writer_.changes() == 1;
}

std::uint32_t SqliteStore::raise_top_score(UserId user, std::uint32_t score) {
    const std::lock_guard lock(writer_mutex_);
    auto update = writer_.query(
        "UPDATE users SET top_score = max(top_score, ?) WHERE id = ? RETURNING top_score");
    if (!update.bind(1, static_cast<std::int64_t>(score)).bind(2, user).step()) {
        throw StoreError("sqlite: no user with id " + std::to_string(user));
    }
    const auto top = static_cast<std::uint32_t>(update.integer(0));
    while (update.step()) {
    }
    return top;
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
    return static_cast<std::size_t>(writer_.changes());
}

void SqliteStore::ping() {
    reader().query("SELECT 1").step();
}

std::vector<NameCollision> SqliteStore::username_collisions() {
    auto select = reader().query(
        "SELECT collision.user_id, kept.username, holder.username FROM username_collisions AS "
        "collision JOIN users AS kept ON kept.id = collision.user_id JOIN users AS holder ON "
        "holder.id = collision.holder_id ORDER BY collision.user_id");
    std::vector<NameCollision> collisions;
    while (select.step()) collisions.push_back({select.integer(0), select.text(1), select.text(2)});
    return collisions;
}

}  // namespace hexbuster::storage
