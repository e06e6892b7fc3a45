#include "storage/sqlite/sqlite_schema.hpp"

#include <array>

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
    // Runs a person played: the game time of each accepted run (for "one game at a time"), the
    // checkpoints a page sends while playing, and runs held for review with their reasons. An
    // achievement first earned in a held run names that run and leaves the shares until the run
    // is approved. Held runs outlive their tickets (expired runs are purged), so they keep what a
    // moderator needs: the recording, the score, the date and the reasons.
    R"sql(
    ALTER TABLE runs ADD COLUMN game_ms INTEGER;
    CREATE INDEX runs_by_user_issue ON runs (user_id, issued_at);
    CREATE TABLE checkpoints (
        run_id TEXT NOT NULL REFERENCES runs (run_id) ON DELETE CASCADE,
        length INTEGER NOT NULL,
        sha256 TEXT NOT NULL,
        arrived_at_ms INTEGER NOT NULL,
        PRIMARY KEY (run_id, length)
    ) WITHOUT ROWID;
    CREATE TABLE held_runs (
        id INTEGER PRIMARY KEY,
        run_id TEXT NOT NULL UNIQUE,
        user_id INTEGER NOT NULL REFERENCES users (id),
        seed TEXT NOT NULL,
        rules_identity TEXT NOT NULL,
        score INTEGER NOT NULL CHECK (score BETWEEN 0 AND 4294967295),
        recorded_at TEXT NOT NULL,
        recording TEXT NOT NULL
    );
    CREATE INDEX held_runs_by_user ON held_runs (user_id, id);
    CREATE TABLE held_reasons (
        run_id TEXT NOT NULL REFERENCES held_runs (run_id),
        position INTEGER NOT NULL,
        code TEXT NOT NULL,
        detail TEXT NOT NULL,
        PRIMARY KEY (run_id, position)
    ) WITHOUT ROWID;
    ALTER TABLE achievements ADD COLUMN held_by_run TEXT REFERENCES held_runs (run_id);
    )sql",
    // The player's own view of their sessions: a public id to end one by (older sessions take
    // the first digits of their hash, which tell nothing of the token), when each began and was
    // last used, and a short label of the client (never the whole User-Agent).
    R"sql(
    ALTER TABLE sessions ADD COLUMN public_id TEXT;
    ALTER TABLE sessions ADD COLUMN created_at INTEGER;
    ALTER TABLE sessions ADD COLUMN last_seen INTEGER;
    ALTER TABLE sessions ADD COLUMN client TEXT NOT NULL DEFAULT '';
    UPDATE sessions SET public_id = substr(token_hash, 1, 16);
    CREATE UNIQUE INDEX sessions_by_public_id ON sessions (public_id);
    CREATE INDEX sessions_by_user ON sessions (user_id);
    )sql",
    // Deleted accounts: the name's key stays reserved for a while, so nobody takes a name over
    // at once, and each deletion is recorded (the account id and date only) for an operator who
    // restores a backup and must apply the deletions made since.
    R"sql(
    CREATE TABLE reserved_names (
        username_key TEXT PRIMARY KEY,
        reserved_until INTEGER NOT NULL
    );
    CREATE TABLE deleted_accounts (
        user_id INTEGER PRIMARY KEY,
        deleted_at TEXT NOT NULL
    );
    )sql",
    // When each achievement was earned, for the player's export: dated by the database as it is
    // recorded (SQLite's added columns take no computed default: a trigger dates them); those
    // earned before stay undated.
    R"sql(
    ALTER TABLE achievements ADD COLUMN earned_at TEXT;
    CREATE TRIGGER achievements_dated AFTER INSERT ON achievements FOR EACH ROW
        WHEN NEW.earned_at IS NULL
    BEGIN
        UPDATE achievements SET earned_at = strftime('%Y-%m-%dT%H:%M:%SZ', 'now')
            WHERE user_id = NEW.user_id AND achievement = NEW.achievement;
    END;
    )sql",
    // One-time password-reset links: only the token's hash is kept, as for sessions.
    R"sql(
    CREATE TABLE password_resets (
        token_hash TEXT PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES users (id),
        expires_at INTEGER NOT NULL
    );
    CREATE INDEX password_resets_by_user ON password_resets (user_id);
    )sql",
    // Runs kept: every verified run a player's standing or a moderator needs, public or held,
    // with what was measured of it (the checkpoints' summary and the replay's human signals as
    // JSON) and a moderator's decision. Held runs become kept runs in state 'held' (renaming keeps
    // the references of their reasons and held achievements); each best run becomes a public kept
    // run. The board score (users.verified_score) is the best public kept run's. A player is on
    // the boards while users.hidden_at is NULL. Every moderator's action is recorded in
    // moderation_actions, which the server also reads as its feed of moderation (a tool in
    // another process changes what this one caches).
    R"sql(
    ALTER TABLE held_runs RENAME TO kept_runs;
    ALTER TABLE kept_runs ADD COLUMN state TEXT NOT NULL DEFAULT 'held'
        CHECK (state IN ('public', 'held', 'rejected', 'removed'));
    ALTER TABLE kept_runs ADD COLUMN game_ms INTEGER;
    ALTER TABLE kept_runs ADD COLUMN checkpoints TEXT NOT NULL DEFAULT '{}';
    ALTER TABLE kept_runs ADD COLUMN signals TEXT NOT NULL DEFAULT '{}';
    ALTER TABLE kept_runs ADD COLUMN watch_key TEXT;
    ALTER TABLE kept_runs ADD COLUMN decision_reason TEXT;
    ALTER TABLE kept_runs ADD COLUMN decided_at TEXT;
    UPDATE kept_runs SET watch_key = lower(hex(randomblob(16)));
    INSERT INTO kept_runs (run_id, user_id, seed, rules_identity, score, recorded_at, recording,
                           state, watch_key)
        SELECT 'best-' || best_runs.user_id, best_runs.user_id, best_runs.seed,
               best_runs.rules_identity, users.verified_score, best_runs.recorded_at,
               best_runs.recording, 'public', lower(hex(randomblob(16)))
        FROM best_runs JOIN users ON users.id = best_runs.user_id
        WHERE users.verified_score IS NOT NULL;
    DROP TABLE best_runs;
    CREATE INDEX kept_runs_by_standing ON kept_runs (user_id, state, score DESC, id);
    ALTER TABLE users ADD COLUMN hidden_at TEXT;
    ALTER TABLE users ADD COLUMN hidden_reason TEXT;
    CREATE TABLE moderation_actions (
        id INTEGER PRIMARY KEY,
        acted_at TEXT NOT NULL,
        actor TEXT NOT NULL,
        action TEXT NOT NULL,
        user_id INTEGER NOT NULL,
        run_id TEXT,
        reason TEXT NOT NULL
    );
    )sql",
    // Boards beside the all-time one: each player's best public verified score of each week
    // (from Monday 00:00 UTC, by the score post's arrival), every week kept, and the week each kept
    // run counts for (a moderator's decision settles that week's best again); whom each player
    // follows. Every board takes its players from board_players, the one place that says who is
    // shown on a board: the players no moderator has hidden.
    R"sql(
    CREATE TABLE weekly_bests (
        week_start INTEGER NOT NULL,
        user_id INTEGER NOT NULL REFERENCES users (id),
        score INTEGER NOT NULL CHECK (score BETWEEN 0 AND 4294967295),
        recorded_at TEXT NOT NULL,
        PRIMARY KEY (week_start, user_id)
    ) WITHOUT ROWID;
    CREATE INDEX weekly_bests_by_rank ON weekly_bests (week_start, score DESC);
    CREATE INDEX weekly_bests_by_user ON weekly_bests (user_id);
    CREATE TABLE follows (
        follower_id INTEGER NOT NULL REFERENCES users (id),
        followed_id INTEGER NOT NULL REFERENCES users (id),
        PRIMARY KEY (follower_id, followed_id)
    ) WITHOUT ROWID;
    CREATE INDEX follows_by_followed ON follows (followed_id);
    ALTER TABLE kept_runs ADD COLUMN week_start INTEGER;
    CREATE VIEW board_players AS
        SELECT id, username, verified_score FROM users WHERE hidden_at IS NULL;
    )sql",
};

}  // namespace

Migrations sqlite_migrations() {
    return migrations;
}

}  // namespace hexbuster::storage
