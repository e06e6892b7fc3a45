#include "storage/postgres/pg_store.hpp"

#include <array>
#include <utility>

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
};

constexpr std::array<std::pair<const char*, const char*>, 13> statements{{
    {"create_account",
     "INSERT INTO users (username, username_key, email, password_hash, created_at) "
     "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING RETURNING id"},
    {"find_account",
     "SELECT id, username, email, password_hash, top_score, created_at FROM users WHERE "
     "username = $1 OR username_key = $2 ORDER BY (username = $1) DESC LIMIT 1"},
    {"top_users",
     "SELECT username, top_score FROM users ORDER BY top_score DESC, username LIMIT $1"},
    {"user_id",
     "SELECT id FROM users WHERE username = $1 OR username_key = $2 "
     "ORDER BY (username = $1) DESC LIMIT 1"},
    {"achievements",
     "SELECT achievement FROM achievements WHERE user_id = $1 ORDER BY achievement"},
    {"record_achievement",
     "INSERT INTO achievements (user_id, achievement) VALUES ($1, $2) ON CONFLICT DO NOTHING"},
    {"raise_top_score",
     "UPDATE users SET top_score = GREATEST(top_score, $1) WHERE id = $2 RETURNING top_score"},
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
}};

// Gives every account without a key its key, oldest first; an account whose key is already
// held is recorded as a collision instead (and never deleted). Runs inside the migration's
// transaction and lock.
void assign_missing_keys(PgConnection& connection, const UsernameKeyFunction& username_key) {
    connection.prepare("missing_keys",
                       "SELECT id, username FROM users WHERE username_key IS NULL AND id NOT IN "
                       "(SELECT user_id FROM username_collisions) ORDER BY id");
    connection.prepare("key_holder", "SELECT id FROM users WHERE username_key = $1");
    connection.prepare("record_collision",
                       "INSERT INTO username_collisions (user_id, holder_id) VALUES ($1, $2)");
    connection.prepare("assign_key", "UPDATE users SET username_key = $1 WHERE id = $2");
    const auto missing = connection.run("missing_keys", {});
    for (int row = 0; row < missing.rows(); ++row) {
        const auto id = missing.text(row, 0);
        const auto key = username_key(missing.text(row, 1));
        const auto holder = connection.run("key_holder", {key});
        if (holder.empty()) {
            connection.run("assign_key", {key, id});
        } else {
            connection.run("record_collision", {id, holder.text(0, 0)});
        }
    }
}

void migrate(PgConnection& connection, const UsernameKeyFunction& username_key) {
    connection.execute("BEGIN");
    try {
        // Several servers may start against one database at once; one migrates, the others wait.
        connection.execute("SELECT pg_advisory_xact_lock(7340611)");
        connection.execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        connection.prepare("schema_version",
                           "SELECT coalesce(max(version), 0) FROM schema_version");
        connection.prepare("set_schema_version",
                           "INSERT INTO schema_version (version) VALUES ($1)");
        auto version = static_cast<std::size_t>(connection.run("schema_version", {}).integer(0, 0));
        for (; version < migrations.size(); ++version) {
            connection.execute(migrations[version]);
            connection.run("set_schema_version", {std::to_string(version + 1)});
        }
        assign_missing_keys(connection, username_key);
        connection.execute("DELETE FROM sessions WHERE expires_at < extract(epoch FROM now())");
        connection.execute("COMMIT");
    } catch (...) {
        connection.execute("ROLLBACK");
        throw;
    }
}

}  // namespace

// Borrows one pooled connection for the length of a call.
class PgStore::Lease {
  public:
    explicit Lease(PgStore& store) : store_(store) {
        std::unique_lock lock(store_.mutex_);
        store_.returned_.wait(lock, [this] { return !store_.idle_.empty(); });
        connection_ = std::move(store_.idle_.back());
        store_.idle_.pop_back();
        lock.unlock();
        // A connection the server dropped (a restart, an administrator) is replaced before use.
        if (!connection_->usable()) {
            try {
                connection_ = store_.connect();
            } catch (...) {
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
    void give_back() {
        {
            const std::lock_guard lock(store_.mutex_);
            store_.idle_.push_back(std::move(connection_));
        }
        store_.returned_.notify_one();
    }

    PgStore& store_;
    std::unique_ptr<PgConnection> connection_;
};

PgStore::PgStore(const std::string& url, std::size_t connections,
                 const UsernameKeyFunction& username_key)
    : url_(url) {
    migrate(*std::make_unique<PgConnection>(url_), username_key);
    for (std::size_t i = 0; i < connections; ++i) idle_.push_back(connect());
}

std::unique_ptr<PgConnection> PgStore::connect() const {
    auto connection = std::make_unique<PgConnection>(url_);
    for (const auto& [name, sql] : statements) connection->prepare(name, sql);
    return connection;
}

PgResult PgStore::run(const char* name, const std::vector<std::string>& parameters) {
    Lease connection(*this);
    return connection->run(name, parameters);
}

std::optional<UserId> PgStore::create_account(const NewAccount& account) {
    const auto result =
        run("create_account", {account.username, account.username_key, account.email,
                               account.password_hash, account.created_at});
    if (result.empty()) return std::nullopt;
    return result.integer(0, 0);
}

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

std::vector<RankedUser> PgStore::top_users(std::size_t limit) {
    const auto result = run("top_users", {std::to_string(limit)});
    std::vector<RankedUser> users;
    users.reserve(static_cast<std::size_t>(result.rows()));
    for (int row = 0; row < result.rows(); ++row) {
        users.push_back({result.text(row, 0), static_cast<std::uint32_t>(result.integer(row, 1))});
    }
    return users;
}

std::optional<std::vector<int>> PgStore::achievements(const UserName& name) {
    Lease connection(*this);
    // One snapshot for both reads, so a user created or earning in between cannot mislead.
    connection->execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
        const auto user = connection->run("user_id", {name.display, name.key});
        std::optional<std::vector<int>> ids;
        if (!user.empty()) {
            const auto earned = connection->run("achievements", {user.text(0, 0)});
            ids.emplace();
            for (int row = 0; row < earned.rows(); ++row)
                ids->push_back(static_cast<int>(earned.integer(row, 0)));
        }
        connection->execute("COMMIT");
        return ids;
    } catch (...) {
        connection->execute("ROLLBACK");
        throw;
    }
}

bool PgStore::record_achievement(UserId user, int achievement) {
    return run("record_achievement", {std::to_string(user), std::to_string(achievement)})
               .changed_rows() == 1;
}

std::uint32_t PgStore::raise_top_score(UserId user, std::uint32_t score) {
    const auto result = run("raise_top_score", {std::to_string(score), std::to_string(user)});
    if (result.empty()) throw StoreError("postgresql: no user with id " + std::to_string(user));
    return static_cast<std::uint32_t>(result.integer(0, 0));
}

void PgStore::open_session(const SessionGrant& grant) {
    run("open_session",
        {grant.token_hash, std::to_string(grant.user), std::to_string(grant.expires_at)});
}

std::optional<SessionOwner> PgStore::session_owner(std::string_view token_hash, std::int64_t now) {
    const auto result = run("session_owner", {std::string(token_hash), std::to_string(now)});
    if (result.empty()) return std::nullopt;
    return SessionOwner{result.integer(0, 0), result.text(0, 1), result.integer(0, 2)};
}

void PgStore::close_session(std::string_view token_hash) {
    run("close_session", {std::string(token_hash)});
}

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
    for (int row = 0; row < result.rows(); ++row)
        collisions.push_back({result.integer(row, 0), result.text(row, 1), result.text(row, 2)});
    return collisions;
}

}  // namespace hexbuster::storage
