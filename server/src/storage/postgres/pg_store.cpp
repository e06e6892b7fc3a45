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
};

constexpr std::array<std::pair<const char*, const char*>, 9> statements{{
    {"create_account",
     "INSERT INTO users (username, email, password_hash, created_at) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (username) DO NOTHING RETURNING id"},
    {"find_account",
     "SELECT id, username, email, password_hash, top_score, created_at FROM users WHERE username = "
     "$1"},
    {"top_users",
     "SELECT username, top_score FROM users ORDER BY top_score DESC, username LIMIT $1"},
    {"user_id", "SELECT id FROM users WHERE username = $1"},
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
}};

void migrate(PgConnection& connection) {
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
        // A connection the server dropped failed its last call; its next user gets a new one.
        if (connection_->broken()) {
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

PgStore::PgStore(const std::string& url, std::size_t connections) : url_(url) {
    migrate(*std::make_unique<PgConnection>(url_));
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
    const auto result = run("create_account", {account.username, account.email,
                                               account.password_hash, account.created_at});
    if (result.empty()) return std::nullopt;
    return result.integer(0, 0);
}

std::optional<Account> PgStore::find_account(std::string_view username) {
    const auto result = run("find_account", {std::string(username)});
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

std::optional<std::vector<int>> PgStore::achievements(std::string_view username) {
    Lease connection(*this);
    // One snapshot for both reads, so a user created or earning in between cannot mislead.
    connection->execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
        const auto user = connection->run("user_id", {std::string(username)});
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

}  // namespace hexbuster::storage
