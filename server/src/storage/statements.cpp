#include "storage/statements.hpp"

#include <array>

namespace hexbuster::storage {
namespace {

// One text for both databases, so each is written in SQL both accept:
// - Parameters are numbered $1, $2…, PostgreSQL's own spelling. SQLite takes `$1` for a
//   parameter named "$1", and its adapter binds by that name, so a number means the same on both
//   and may appear more than once.
// - Neither GREATEST (PostgreSQL only) nor max(a, b) (SQLite only): a CASE.
// - No "every row after the first n" (LIMIT -1 on SQLite, LIMIT ALL on PostgreSQL): the rows
//   not among the first n.
// - A boolean is written 0 or 1 (PostgreSQL reads either as a boolean) and read through a CASE.
// - Row locks are not written here: see StatementText::locks_rows.
constexpr std::array statements{
    // A name whose key a deleted account reserves until after $6 (now) is refused as taken.
    StatementText{Statement::create_account, "create_account",
                  "INSERT INTO users (username, username_key, email, password_hash, created_at) "
                  "SELECT $1, $2, $3, $4, $5 WHERE NOT EXISTS (SELECT 1 FROM reserved_names "
                  "WHERE username_key = $2 AND reserved_until > $6) ON CONFLICT DO NOTHING "
                  "RETURNING id"},
    StatementText{Statement::find_account, "find_account",
                  "SELECT id, username, email, password_hash, top_score, created_at FROM users "
                  "WHERE username = $1 OR username_key = $2 ORDER BY (username = $1) DESC LIMIT 1"},
    StatementText{Statement::user_id, "user_id",
                  "SELECT id FROM users WHERE username = $1 OR username_key = $2 "
                  "ORDER BY (username = $1) DESC LIMIT 1"},
    StatementText{Statement::username_collisions, "username_collisions",
                  "SELECT collision.user_id, kept.username, holder.username FROM "
                  "username_collisions AS collision JOIN users AS kept ON kept.id = "
                  "collision.user_id JOIN users AS holder ON holder.id = collision.holder_id "
                  "ORDER BY collision.user_id"},
    StatementText{Statement::top_users, "top_users",
                  "SELECT username, verified_score FROM board_players WHERE verified_score IS "
                  "NOT NULL ORDER BY verified_score DESC, username LIMIT $1"},
    StatementText{Statement::verified_scores, "verified_scores",
                  "SELECT username, verified_score FROM board_players WHERE verified_score IS "
                  "NOT NULL"},
    StatementText{Statement::achievements, "achievements",
                  "SELECT achievement FROM achievements WHERE user_id = $1 ORDER BY achievement"},
    StatementText{Statement::record_achievement, "record_achievement",
                  "INSERT INTO achievements (user_id, achievement) VALUES ($1, $2) "
                  "ON CONFLICT DO NOTHING"},
    StatementText{Statement::count_players, "count_players", "SELECT count(*) FROM board_players"},
    StatementText{Statement::count_achievements, "count_achievements",
                  "SELECT achievement, count(*) FROM achievements WHERE held_by_run IS NULL "
                  "AND user_id IN (SELECT id FROM board_players) "
                  "GROUP BY achievement ORDER BY achievement"},
    StatementText{Statement::open_session, "open_session",
                  "INSERT INTO sessions (token_hash, user_id, expires_at, public_id, created_at, "
                  "last_seen, client) VALUES ($1, $2, $3, $4, $5, $5, $6)"},
    StatementText{Statement::session_owner, "session_owner",
                  "SELECT users.id, users.username, sessions.expires_at FROM sessions JOIN users "
                  "ON users.id = sessions.user_id WHERE sessions.token_hash = $1 AND "
                  "sessions.expires_at > $2"},
    StatementText{Statement::close_session, "close_session",
                  "DELETE FROM sessions WHERE token_hash = $1"},
    StatementText{Statement::purge_expired_sessions, "purge_expired_sessions",
                  "DELETE FROM sessions WHERE expires_at <= $1"},
    StatementText{Statement::lock_user, "lock_user",
                  "SELECT verified_score, CASE WHEN id IN (SELECT id FROM board_players) THEN 1 "
                  "ELSE 0 END FROM users WHERE id = $1",
                  true},
    StatementText{Statement::recent_tickets, "recent_tickets",
                  "SELECT count(*), coalesce(min(issued_at), 0) FROM runs WHERE user_id = $1 AND "
                  "issued_at > $2"},
    StatementText{Statement::drop_expired_runs, "drop_expired_runs",
                  "DELETE FROM runs WHERE user_id = $1 AND expires_at <= $2"},
    StatementText{Statement::drop_oldest_open_runs, "drop_oldest_open_runs",
                  "DELETE FROM runs WHERE user_id = $1 AND spent_score IS NULL AND id NOT IN "
                  "(SELECT id FROM runs WHERE user_id = $1 AND spent_score IS NULL "
                  "ORDER BY id DESC LIMIT $2)"},
    StatementText{Statement::insert_run, "insert_run",
                  "INSERT INTO runs (run_id, user_id, seed, issued_at, expires_at) "
                  "VALUES ($1, $2, $3, $4, $5)"},
    StatementText{Statement::count_game, "count_game",
                  "UPDATE users SET games_played = games_played + 1 WHERE id = $1"},
    StatementText{Statement::find_run, "find_run",
                  "SELECT user_id, seed, issued_at, expires_at, spent_score, spent_digest, "
                  "spent_top_score FROM runs WHERE run_id = $1"},
    StatementText{Statement::spend_run, "spend_run",
                  "UPDATE runs SET spent_score = $1, spent_digest = $2, spent_top_score = $3, "
                  "game_ms = $6 WHERE run_id = $4 AND user_id = $5 AND spent_score IS NULL"},
    // Runs are intervals [issued, issued + game time] in milliseconds; $3..$4 is the new one's, and
    // an overlap is the later start to the earlier end. Runs spent before game times were kept have
    // none and overlap nothing.
    StatementText{
        Statement::overlapping_run, "overlapping_run",
        "SELECT run_id FROM runs WHERE user_id = $1 AND run_id <> $2 AND spent_score IS NOT NULL "
        "AND game_ms IS NOT NULL AND (CASE WHEN issued_at * 1000 + game_ms < $4 THEN "
        "issued_at * 1000 + game_ms ELSE $4 END) - (CASE WHEN issued_at * 1000 > $3 THEN "
        "issued_at * 1000 ELSE $3 END) > $5 LIMIT 1"},
    StatementText{Statement::raise_verified_score, "raise_verified_score",
                  "UPDATE users SET verified_score = $1, top_score = CASE WHEN top_score > $1 "
                  "THEN top_score ELSE $1 END WHERE id = $2"},
    StatementText{Statement::lock_run, "lock_run", "SELECT 1 FROM runs WHERE run_id = $1", true},
    StatementText{Statement::first_run_achievement, "first_run_achievement",
                  "SELECT CASE WHEN newly THEN 1 ELSE 0 END FROM run_achievements "
                  "WHERE run_id = $1 AND achievement = $2"},
    StatementText{Statement::record_run_achievement, "record_run_achievement",
                  "INSERT INTO run_achievements (run_id, achievement, newly) VALUES ($1, $2, $3)"},
    StatementText{Statement::insert_checkpoint, "insert_checkpoint",
                  "INSERT INTO checkpoints (run_id, length, sha256, arrived_at_ms) "
                  "VALUES ($1, $2, $3, $4)"},
    StatementText{Statement::last_checkpoint, "last_checkpoint",
                  "SELECT count(*), coalesce(max(length), 0), coalesce(max(arrived_at_ms), 0) "
                  "FROM checkpoints WHERE run_id = $1"},
    StatementText{Statement::run_checkpoints, "run_checkpoints",
                  "SELECT length, sha256, arrived_at_ms FROM checkpoints WHERE run_id = $1 "
                  "ORDER BY length"},
    // $8: 'public' or 'held'; $10, $11: what was measured of it, as JSON.
    StatementText{Statement::keep_run, "keep_run",
                  "INSERT INTO kept_runs (run_id, user_id, seed, rules_identity, score, "
                  "recorded_at, recording, state, game_ms, checkpoints, signals, watch_key, "
                  "week_start) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)"},
    // The player's public runs beyond the best $2 (the earlier first among equal scores), the
    // reasons of approved ones first.
    StatementText{Statement::prune_kept_reasons, "prune_kept_reasons",
                  "DELETE FROM held_reasons WHERE run_id IN (SELECT run_id FROM kept_runs WHERE "
                  "user_id = $1 AND state = 'public' AND id NOT IN (SELECT id FROM kept_runs "
                  "WHERE user_id = $1 AND state = 'public' ORDER BY score DESC, id LIMIT $2))"},
    StatementText{Statement::prune_kept_runs, "prune_kept_runs",
                  "DELETE FROM kept_runs WHERE user_id = $1 AND state = 'public' AND id NOT IN "
                  "(SELECT id FROM kept_runs WHERE user_id = $1 AND state = 'public' "
                  "ORDER BY score DESC, id LIMIT $2)"},
    StatementText{Statement::keep_held_reason, "keep_held_reason",
                  "INSERT INTO held_reasons (run_id, position, code, detail) "
                  "VALUES ($1, $2, $3, $4)"},
    StatementText{Statement::held_reasons, "held_reasons",
                  "SELECT code, detail FROM held_reasons WHERE run_id = $1 ORDER BY position"},
    // The player's newest $2 held runs, a row per reason.
    StatementText{Statement::held_runs, "held_runs",
                  "SELECT kept_runs.run_id, kept_runs.score, kept_runs.recorded_at, "
                  "held_reasons.code, held_reasons.detail FROM kept_runs JOIN held_reasons ON "
                  "held_reasons.run_id = kept_runs.run_id WHERE kept_runs.id IN (SELECT id FROM "
                  "kept_runs WHERE user_id = $1 AND state = 'held' ORDER BY id DESC LIMIT $2) "
                  "ORDER BY kept_runs.id DESC, held_reasons.position"},
    // The achievements a held run earned first, unless a public run of the player reached them
    // too: they leave the counts until the run is approved.
    StatementText{
        Statement::hold_run_achievements, "hold_run_achievements",
        "UPDATE achievements SET held_by_run = $2 WHERE user_id = $1 AND held_by_run IS "
        "NULL AND achievement IN (SELECT achievement FROM run_achievements WHERE run_id = "
        "$2 AND newly) AND achievement NOT IN (SELECT run_achievements.achievement FROM "
        "run_achievements JOIN runs ON runs.run_id = run_achievements.run_id WHERE "
        "runs.user_id = $1 AND runs.spent_score IS NOT NULL AND runs.run_id NOT IN "
        "(SELECT run_id FROM kept_runs WHERE state <> 'public')) RETURNING achievement"},
    // Achievements held back that a public run of the player reached: counted again.
    StatementText{Statement::release_run_achievements, "release_run_achievements",
                  "UPDATE achievements SET held_by_run = NULL WHERE user_id = $1 AND held_by_run "
                  "IS NOT NULL AND achievement IN (SELECT achievement FROM run_achievements WHERE "
                  "run_id = $2) RETURNING achievement"},
    StatementText{Statement::best_run, "best_run",
                  "SELECT seed, rules_identity, score, recorded_at, recording FROM kept_runs "
                  "WHERE user_id = $1 AND state = 'public' ORDER BY score DESC, id LIMIT 1"},
    StatementText{Statement::profile, "profile",
                  "SELECT created_at, games_played, verified_score, coalesce((SELECT "
                  "recorded_at FROM kept_runs WHERE user_id = $1 AND state = 'public' ORDER BY "
                  "score DESC, id LIMIT 1), ''), coalesce(hidden_at, ''), "
                  "coalesce(hidden_reason, '') FROM users WHERE id = $1"},
    StatementText{Statement::ping, "ping", "SELECT 1"},
    StatementText{Statement::schema_version, "schema_version",
                  "SELECT coalesce(max(version), 0) FROM schema_version"},
    StatementText{Statement::set_schema_version, "set_schema_version",
                  "INSERT INTO schema_version (version) VALUES ($1)"},
    StatementText{Statement::missing_keys, "missing_keys",
                  "SELECT id, username FROM users WHERE username_key IS NULL AND id NOT IN "
                  "(SELECT user_id FROM username_collisions) ORDER BY id"},
    StatementText{Statement::key_holder, "key_holder",
                  "SELECT id FROM users WHERE username_key = $1"},
    StatementText{Statement::record_collision, "record_collision",
                  "INSERT INTO username_collisions (user_id, holder_id) VALUES ($1, $2)"},
    StatementText{Statement::assign_key, "assign_key",
                  "UPDATE users SET username_key = $1 WHERE id = $2"},
    StatementText{Statement::purge_expired_runs, "purge_expired_runs",
                  "DELETE FROM runs WHERE expires_at <= $1"},
    // A session's last use is kept to the minute ($3: a minute before now), so that a busy
    // session does not write at every request.
    StatementText{Statement::touch_session, "touch_session",
                  "UPDATE sessions SET last_seen = $2 WHERE token_hash = $1 AND expires_at > $2 "
                  "AND (last_seen IS NULL OR last_seen < $3)"},
    // The player's unexpired sessions, the most recently used first; $3 marks the asking one.
    StatementText{Statement::user_sessions, "user_sessions",
                  "SELECT public_id, created_at, last_seen, client, CASE WHEN token_hash = $3 "
                  "THEN 1 ELSE 0 END FROM sessions WHERE user_id = $1 AND expires_at > $2 "
                  "ORDER BY coalesce(last_seen, 0) DESC, public_id"},
    StatementText{
        Statement::close_user_session, "close_user_session",
        "DELETE FROM sessions WHERE user_id = $1 AND public_id = $2 RETURNING token_hash"},
    // Every session of the player but $2 (the empty text keeps none).
    StatementText{Statement::close_other_sessions, "close_other_sessions",
                  "DELETE FROM sessions WHERE user_id = $1 AND token_hash <> $2 RETURNING "
                  "token_hash"},
    StatementText{Statement::set_password, "set_password",
                  "UPDATE users SET password_hash = $1 WHERE id = $2"},
    StatementText{Statement::reserve_name, "reserve_name",
                  "INSERT INTO reserved_names (username_key, reserved_until) VALUES ($1, $2) "
                  "ON CONFLICT (username_key) DO UPDATE SET reserved_until = "
                  "excluded.reserved_until"},
    StatementText{Statement::record_deletion, "record_deletion",
                  "INSERT INTO deleted_accounts (user_id, deleted_at) VALUES ($1, $2) "
                  "ON CONFLICT DO NOTHING"},
    // A deleted account's rows, children before parents: checkpoints and run achievements go
    // with their runs.
    StatementText{Statement::delete_user_achievements, "delete_user_achievements",
                  "DELETE FROM achievements WHERE user_id = $1"},
    StatementText{Statement::delete_user_held_reasons, "delete_user_held_reasons",
                  "DELETE FROM held_reasons WHERE run_id IN (SELECT run_id FROM kept_runs WHERE "
                  "user_id = $1)"},
    StatementText{Statement::delete_user_kept_runs, "delete_user_kept_runs",
                  "DELETE FROM kept_runs WHERE user_id = $1"},
    StatementText{Statement::delete_user_runs, "delete_user_runs",
                  "DELETE FROM runs WHERE user_id = $1"},
    StatementText{Statement::delete_user_collisions, "delete_user_collisions",
                  "DELETE FROM username_collisions WHERE user_id = $1 OR holder_id = $1"},
    StatementText{Statement::delete_user, "delete_user", "DELETE FROM users WHERE id = $1"},
    // Recorded deletions whose account is here still (a backup restored from before them).
    StatementText{Statement::deleted_accounts, "deleted_accounts",
                  "SELECT deleted_accounts.user_id, users.username FROM deleted_accounts JOIN "
                  "users ON users.id = deleted_accounts.user_id ORDER BY deleted_accounts.user_id"},
    StatementText{Statement::account_by_id, "account_by_id",
                  "SELECT username, email, created_at, top_score, verified_score, games_played "
                  "FROM users WHERE id = $1"},
    StatementText{Statement::dated_achievements, "dated_achievements",
                  "SELECT achievement, earned_at FROM achievements WHERE user_id = $1 "
                  "ORDER BY achievement"},
    StatementText{Statement::kept_run_recordings, "kept_run_recordings",
                  "SELECT run_id, seed, rules_identity, score, recorded_at, recording, state, "
                  "coalesce(decision_reason, '') FROM kept_runs WHERE user_id = $1 ORDER BY id"},
    StatementText{
        Statement::user_runs, "user_runs",
        "SELECT issued_at, spent_score, game_ms FROM runs WHERE user_id = $1 ORDER BY id"},
    StatementText{Statement::insert_password_reset, "insert_password_reset",
                  "INSERT INTO password_resets (token_hash, user_id, expires_at) "
                  "VALUES ($1, $2, $3)"},
    // A link is spent by its first use, even when it has expired meanwhile.
    StatementText{
        Statement::take_password_reset, "take_password_reset",
        "DELETE FROM password_resets WHERE token_hash = $1 RETURNING user_id, expires_at"},
    StatementText{Statement::drop_password_resets, "drop_password_resets",
                  "DELETE FROM password_resets WHERE user_id = $1"},
    StatementText{Statement::purge_expired_password_resets, "purge_expired_password_resets",
                  "DELETE FROM password_resets WHERE expires_at <= $1"},
    // A kept run with its recording; a list of them without (an empty text in its place).
    StatementText{Statement::kept_run, "kept_run",
                  "SELECT kept_runs.run_id, kept_runs.user_id, users.username, kept_runs.seed, "
                  "kept_runs.rules_identity, kept_runs.score, kept_runs.recorded_at, "
                  "kept_runs.recording, "
                  "kept_runs.state, coalesce(kept_runs.game_ms, 0), kept_runs.checkpoints, "
                  "kept_runs.signals, coalesce(kept_runs.watch_key, ''), "
                  "coalesce(kept_runs.decision_reason, ''), coalesce(kept_runs.decided_at, '') "
                  "FROM kept_runs JOIN users ON users.id = kept_runs.user_id "
                  "WHERE kept_runs.run_id = $1"},
    // $1: one player's (0: every player's); $2: in one state (the empty text: any).
    StatementText{Statement::kept_runs_listed, "kept_runs_listed",
                  "SELECT kept_runs.run_id, kept_runs.user_id, users.username, kept_runs.seed, "
                  "kept_runs.rules_identity, kept_runs.score, kept_runs.recorded_at, '', "
                  "kept_runs.state, coalesce(kept_runs.game_ms, 0), kept_runs.checkpoints, "
                  "kept_runs.signals, coalesce(kept_runs.watch_key, ''), "
                  "coalesce(kept_runs.decision_reason, ''), coalesce(kept_runs.decided_at, '') "
                  "FROM kept_runs JOIN users ON users.id = kept_runs.user_id WHERE ($1 = 0 OR "
                  "kept_runs.user_id = $1) AND ($2 = '' OR kept_runs.state = $2) "
                  "ORDER BY kept_runs.id"},
    StatementText{Statement::set_run_state, "set_run_state",
                  "UPDATE kept_runs SET state = $2, decision_reason = $3, decided_at = $4 "
                  "WHERE run_id = $1"},
    // An approved run's achievements count again.
    StatementText{Statement::release_held_achievements, "release_held_achievements",
                  "UPDATE achievements SET held_by_run = NULL WHERE held_by_run = $1 "
                  "RETURNING achievement"},
    // The board score: the player's best public kept run (none without one); the older,
    // unverified top score only ever rises.
    StatementText{Statement::settle_verified_score, "settle_verified_score",
                  "UPDATE users SET verified_score = (SELECT max(score) FROM kept_runs WHERE "
                  "user_id = $1 AND state = 'public'), top_score = CASE WHEN coalesce((SELECT "
                  "max(score) FROM kept_runs WHERE user_id = $1 AND state = 'public'), 0) > "
                  "top_score THEN (SELECT max(score) FROM kept_runs WHERE user_id = $1 AND state "
                  "= 'public') ELSE top_score END WHERE id = $1"},
    StatementText{Statement::hide_user, "hide_user",
                  "UPDATE users SET hidden_at = $2, hidden_reason = $3 WHERE id = $1"},
    StatementText{Statement::unhide_user, "unhide_user",
                  "UPDATE users SET hidden_at = NULL, hidden_reason = NULL WHERE id = $1"},
    // $5: the run acted on, or the empty text for an action on the player.
    StatementText{Statement::record_moderation, "record_moderation",
                  "INSERT INTO moderation_actions (acted_at, actor, action, user_id, run_id, "
                  "reason) VALUES ($1, $2, $3, $4, NULLIF($5, ''), $6)"},
    // Every action since $1 (ISO 8601, compared as text), oldest first; a deleted player's
    // name is gone with the account.
    StatementText{Statement::moderation_log, "moderation_log",
                  "SELECT moderation_actions.acted_at, moderation_actions.actor, "
                  "moderation_actions.action, moderation_actions.user_id, "
                  "coalesce(users.username, ''), coalesce(moderation_actions.run_id, ''), "
                  "moderation_actions.reason FROM moderation_actions LEFT JOIN users ON "
                  "users.id = moderation_actions.user_id WHERE moderation_actions.acted_at >= $1 "
                  "ORDER BY moderation_actions.id"},
    StatementText{Statement::moderated_since, "moderated_since",
                  "SELECT moderation_actions.id, users.username FROM moderation_actions JOIN "
                  "users ON users.id = moderation_actions.user_id WHERE moderation_actions.id > "
                  "$1 ORDER BY moderation_actions.id"},
    StatementText{Statement::last_moderation, "last_moderation",
                  "SELECT coalesce(max(id), 0) FROM moderation_actions"},
    // The player's score on the boards: none without a public run, or while hidden.
    StatementText{Statement::board_score, "board_score",
                  "SELECT verified_score FROM board_players WHERE username = $1 AND "
                  "verified_score IS NOT NULL"},
    // The week's best of the player ($1 the week's start) rises, never falls; a tie keeps the
    // earlier run.
    StatementText{Statement::keep_week_best, "keep_week_best",
                  "INSERT INTO weekly_bests (week_start, user_id, score, recorded_at) VALUES "
                  "($1, $2, $3, $4) ON CONFLICT (week_start, user_id) DO UPDATE SET score = "
                  "excluded.score, recorded_at = excluded.recorded_at WHERE excluded.score > "
                  "weekly_bests.score"},
    StatementText{Statement::week_best, "week_best",
                  "SELECT score FROM weekly_bests WHERE week_start = $1 AND user_id = $2"},
    StatementText{Statement::week_scores, "week_scores",
                  "SELECT board_players.username, weekly_bests.score FROM weekly_bests JOIN "
                  "board_players ON board_players.id = weekly_bests.user_id WHERE "
                  "weekly_bests.week_start = $1"},
    StatementText{Statement::week_top, "week_top",
                  "SELECT board_players.username, weekly_bests.score FROM weekly_bests JOIN "
                  "board_players ON board_players.id = weekly_bests.user_id WHERE "
                  "weekly_bests.week_start = $1 ORDER BY weekly_bests.score DESC, "
                  "board_players.username LIMIT $2"},
    StatementText{Statement::is_following, "is_following",
                  "SELECT 1 FROM follows WHERE follower_id = $1 AND followed_id = $2"},
    StatementText{Statement::count_following, "count_following",
                  "SELECT count(*) FROM follows WHERE follower_id = $1"},
    StatementText{Statement::add_follow, "add_follow",
                  "INSERT INTO follows (follower_id, followed_id) VALUES ($1, $2) "
                  "ON CONFLICT DO NOTHING"},
    StatementText{Statement::remove_follow, "remove_follow",
                  "DELETE FROM follows WHERE follower_id = $1 AND followed_id = $2"},
    StatementText{Statement::followed_names, "followed_names",
                  "SELECT users.username FROM follows JOIN users ON users.id = "
                  "follows.followed_id WHERE follows.follower_id = $1 ORDER BY users.username"},
    StatementText{Statement::delete_user_follows, "delete_user_follows",
                  "DELETE FROM follows WHERE follower_id = $1 OR followed_id = $1"},
    StatementText{Statement::delete_user_week_bests, "delete_user_week_bests",
                  "DELETE FROM weekly_bests WHERE user_id = $1"},
    StatementText{Statement::user_week_bests, "user_week_bests",
                  "SELECT week_start, score, recorded_at FROM weekly_bests WHERE user_id = $1 "
                  "ORDER BY week_start"},
    // A moderator's decision on run $1 of its week: a week's best it made (or equalled) is
    // dropped, then the best public kept run of that week counts (none: off that week's board).
    // Runs from before weeks were kept have no week and change none.
    StatementText{Statement::drop_week_best_of_run, "drop_week_best_of_run",
                  "DELETE FROM weekly_bests WHERE EXISTS (SELECT 1 FROM kept_runs WHERE "
                  "kept_runs.run_id = $1 AND kept_runs.week_start = weekly_bests.week_start AND "
                  "kept_runs.user_id = weekly_bests.user_id AND kept_runs.score >= "
                  "weekly_bests.score)"},
    StatementText{Statement::restore_week_best, "restore_week_best",
                  "INSERT INTO weekly_bests (week_start, user_id, score, recorded_at) SELECT "
                  "week_start, user_id, score, recorded_at FROM kept_runs WHERE state = 'public' "
                  "AND user_id = (SELECT user_id FROM kept_runs WHERE run_id = $1) AND "
                  "week_start = (SELECT week_start FROM kept_runs WHERE run_id = $1) ORDER BY "
                  "score DESC, id LIMIT 1 ON CONFLICT (week_start, user_id) DO UPDATE SET score = "
                  "excluded.score, recorded_at = excluded.recorded_at WHERE excluded.score > "
                  "weekly_bests.score"},
    // The player's score on the board of the week beginning $2: none while hidden.
    StatementText{Statement::board_week_score, "board_week_score",
                  "SELECT weekly_bests.score FROM weekly_bests JOIN board_players ON "
                  "board_players.id = weekly_bests.user_id WHERE board_players.username = $1 AND "
                  "weekly_bests.week_start = $2"},
};

constexpr bool in_enumeration_order() {
    for (std::size_t i = 0; i < statements.size(); ++i)
        if (statements[i].statement != static_cast<Statement>(i)) return false;
    return statements.back().statement == Statement::board_week_score;
}
static_assert(in_enumeration_order(), "one entry per statement, in the enumeration's order");

}  // namespace

std::span<const StatementText> all_statements() {
    return statements;
}

}  // namespace hexbuster::storage
