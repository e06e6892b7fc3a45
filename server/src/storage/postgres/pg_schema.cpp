#include "storage/postgres/pg_schema.hpp"

#include <array>

namespace hexbuster::storage {
namespace {

// Each entry moves the schema one version up; entries are never edited once released.
// User names sort in byte order ("C"), the same order as SQLite's.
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
    // Runs a person played: the game time of each accepted run (for "one game at a time"), the
    // checkpoints a page sends while playing, and runs held for review with their reasons. An
    // achievement first earned in a held run names that run and leaves the shares until the run
    // is approved. Held runs outlive their tickets (expired runs are purged), so they keep what a
    // moderator needs: the recording, the score, the date and the reasons.
    R"sql(
    ALTER TABLE runs ADD COLUMN game_ms BIGINT;
    CREATE INDEX runs_by_user_issue ON runs (user_id, issued_at);
    CREATE TABLE checkpoints (
        run_id TEXT NOT NULL REFERENCES runs (run_id) ON DELETE CASCADE,
        length BIGINT NOT NULL,
        sha256 TEXT NOT NULL,
        arrived_at_ms BIGINT NOT NULL,
        PRIMARY KEY (run_id, length)
    );
    CREATE TABLE held_runs (
        id BIGSERIAL PRIMARY KEY,
        run_id TEXT NOT NULL UNIQUE,
        user_id BIGINT NOT NULL REFERENCES users (id),
        seed TEXT NOT NULL,
        rules_identity TEXT NOT NULL,
        score BIGINT NOT NULL CHECK (score BETWEEN 0 AND 4294967295),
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
    );
    ALTER TABLE achievements ADD COLUMN held_by_run TEXT REFERENCES held_runs (run_id);
    )sql",
    // The player's own view of their sessions: a public id to end one by (older sessions take
    // the first digits of their hash, which tell nothing of the token), when each began and was
    // last used, and a short label of the client (never the whole User-Agent).
    R"sql(
    ALTER TABLE sessions ADD COLUMN public_id TEXT;
    ALTER TABLE sessions ADD COLUMN created_at BIGINT;
    ALTER TABLE sessions ADD COLUMN last_seen BIGINT;
    ALTER TABLE sessions ADD COLUMN client TEXT NOT NULL DEFAULT '';
    UPDATE sessions SET public_id = substr(token_hash, 1, 16);
    CREATE UNIQUE INDEX sessions_by_public_id ON sessions (public_id);
    CREATE INDEX sessions_by_user ON sessions (user_id);
    )sql",
    // Deleted accounts: the name's key stays reserved for a while, so nobody takes a name over
    // at once, and each deletion is recorded (the account id and date only) for an operator who
    // restores a backup and must apply the deletions made since. Every server hears of a deletion,
    // to drop the player from its board, ranks and shares.
    R"sql(
    CREATE TABLE reserved_names (
        username_key TEXT PRIMARY KEY,
        reserved_until BIGINT NOT NULL
    );
    CREATE TABLE deleted_accounts (
        user_id BIGINT PRIMARY KEY,
        deleted_at TEXT NOT NULL
    );
    CREATE FUNCTION hexbuster_account_deleted() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
        PERFORM pg_notify('hexbuster_accounts', OLD.username);
        RETURN NULL;
    END $$;
    CREATE TRIGGER users_deleted AFTER DELETE ON users
        FOR EACH ROW EXECUTE FUNCTION hexbuster_account_deleted();
    )sql",
    // When each achievement was earned, for the player's export: dated by the database as it is
    // recorded (set after the column is added, so that older rows stay undated); those earned
    // before stay undated.
    R"sql(
    ALTER TABLE achievements ADD COLUMN earned_at TEXT;
    ALTER TABLE achievements ALTER COLUMN earned_at
        SET DEFAULT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"');
    )sql",
    // One-time password-reset links: only the token's hash is kept, as for sessions.
    R"sql(
    CREATE TABLE password_resets (
        token_hash TEXT PRIMARY KEY,
        user_id BIGINT NOT NULL REFERENCES users (id),
        expires_at BIGINT NOT NULL
    );
    CREATE INDEX password_resets_by_user ON password_resets (user_id);
    )sql",
    // Runs kept: every verified run a player's standing or a moderator needs, public or held,
    // with what was measured of it (the checkpoints' summary and the replay's human signals as
    // JSON) and a moderator's decision. Held runs become kept runs in state 'held' (renaming keeps
    // the references of their reasons and held achievements); each best run becomes a public kept
    // run. The board score (users.verified_score) is the best public kept run's. A player is on
    // the boards while users.hidden_at is NULL: a hidden player's scores notify nobody. Every
    // moderator's action is recorded in moderation_actions and notified to every server, which
    // reads the player's standing again.
    R"sql(
    ALTER TABLE held_runs RENAME TO kept_runs;
    ALTER TABLE kept_runs ADD COLUMN state TEXT NOT NULL DEFAULT 'held'
        CHECK (state IN ('public', 'held', 'rejected', 'removed'));
    ALTER TABLE kept_runs ADD COLUMN game_ms BIGINT;
    ALTER TABLE kept_runs ADD COLUMN checkpoints TEXT NOT NULL DEFAULT '{}';
    ALTER TABLE kept_runs ADD COLUMN signals TEXT NOT NULL DEFAULT '{}';
    ALTER TABLE kept_runs ADD COLUMN watch_key TEXT;
    ALTER TABLE kept_runs ADD COLUMN decision_reason TEXT;
    ALTER TABLE kept_runs ADD COLUMN decided_at TEXT;
    UPDATE kept_runs SET watch_key = replace(gen_random_uuid()::text, '-', '');
    INSERT INTO kept_runs (run_id, user_id, seed, rules_identity, score, recorded_at, recording,
                           state, watch_key)
        SELECT 'best-' || best_runs.user_id, best_runs.user_id, best_runs.seed,
               best_runs.rules_identity, users.verified_score, best_runs.recorded_at,
               best_runs.recording, 'public', replace(gen_random_uuid()::text, '-', '')
        FROM best_runs JOIN users ON users.id = best_runs.user_id
        WHERE users.verified_score IS NOT NULL;
    DROP TABLE best_runs;
    CREATE INDEX kept_runs_by_standing ON kept_runs (user_id, state, score DESC, id);
    ALTER TABLE users ADD COLUMN hidden_at TEXT;
    ALTER TABLE users ADD COLUMN hidden_reason TEXT;
    CREATE TABLE moderation_actions (
        id BIGSERIAL PRIMARY KEY,
        acted_at TEXT NOT NULL,
        actor TEXT NOT NULL,
        action TEXT NOT NULL,
        user_id BIGINT NOT NULL,
        run_id TEXT,
        reason TEXT NOT NULL
    );
    CREATE OR REPLACE FUNCTION hexbuster_board_changed() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
        IF TG_OP = 'INSERT' OR (NEW.hidden_at IS NULL
                                AND NEW.verified_score IS DISTINCT FROM OLD.verified_score) THEN
            PERFORM pg_notify('hexbuster_board', CASE WHEN NEW.verified_score IS NULL THEN '0'
                ELSE NEW.verified_score::text || ' ' || NEW.username END);
        END IF;
        RETURN NULL;
    END $$;
    CREATE FUNCTION hexbuster_player_moderated() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
        PERFORM pg_notify('hexbuster_moderation',
                          (SELECT username FROM users WHERE id = NEW.user_id));
        RETURN NULL;
    END $$;
    CREATE TRIGGER moderation_recorded AFTER INSERT ON moderation_actions
        FOR EACH ROW EXECUTE FUNCTION hexbuster_player_moderated();
    )sql",
    // Boards beside the all-time one: each player's best public verified score of each week
    // (from Monday 00:00 UTC, by the score post's arrival), every week kept, and the week each kept
    // run counts for (a moderator's decision settles that week's best again); whom each player
    // follows. Every board takes its players from board_players, the one place that says who is
    // shown on a board (the players no moderator has hidden), and so do the notices: a raised
    // weekly best tells every server ("<week start> <score> <name>"), and a changed all-time best
    // names only a player the view shows.
    R"sql(
    CREATE TABLE weekly_bests (
        week_start BIGINT NOT NULL,
        user_id BIGINT NOT NULL REFERENCES users (id),
        score BIGINT NOT NULL CHECK (score BETWEEN 0 AND 4294967295),
        recorded_at TEXT NOT NULL,
        PRIMARY KEY (week_start, user_id)
    );
    CREATE INDEX weekly_bests_by_rank ON weekly_bests (week_start, score DESC);
    CREATE INDEX weekly_bests_by_user ON weekly_bests (user_id);
    CREATE TABLE follows (
        follower_id BIGINT NOT NULL REFERENCES users (id),
        followed_id BIGINT NOT NULL REFERENCES users (id),
        PRIMARY KEY (follower_id, followed_id)
    );
    CREATE INDEX follows_by_followed ON follows (followed_id);
    ALTER TABLE kept_runs ADD COLUMN week_start BIGINT;
    CREATE VIEW board_players AS
        SELECT id, username, verified_score FROM users WHERE hidden_at IS NULL;
    CREATE FUNCTION hexbuster_week_changed() RETURNS trigger LANGUAGE plpgsql AS $$
    DECLARE
        player TEXT;
    BEGIN
        IF TG_OP = 'INSERT' OR NEW.score IS DISTINCT FROM OLD.score THEN
            SELECT username INTO player FROM board_players WHERE id = NEW.user_id;
            IF FOUND THEN
                PERFORM pg_notify('hexbuster_week',
                    NEW.week_start::text || ' ' || NEW.score::text || ' ' || player);
            END IF;
        END IF;
        RETURN NULL;
    END $$;
    CREATE TRIGGER weekly_bests_changed AFTER INSERT OR UPDATE OF score ON weekly_bests
        FOR EACH ROW EXECUTE FUNCTION hexbuster_week_changed();
    CREATE OR REPLACE FUNCTION hexbuster_board_changed() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
        IF (TG_OP = 'INSERT' OR NEW.verified_score IS DISTINCT FROM OLD.verified_score)
           AND EXISTS (SELECT 1 FROM board_players WHERE id = NEW.id) THEN
            PERFORM pg_notify('hexbuster_board', CASE WHEN NEW.verified_score IS NULL THEN '0'
                ELSE NEW.verified_score::text || ' ' || NEW.username END);
        END IF;
        RETURN NULL;
    END $$;
    )sql",
};

}  // namespace

Migrations pg_migrations() {
    return migrations;
}

}  // namespace hexbuster::storage
