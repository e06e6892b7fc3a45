#pragma once
// Every statement the store runs, by name: the SQL is written once, for both databases
// (statements.cpp), and each connection prepares it once.

#include <cstddef>
#include <span>

namespace hexbuster::storage {

enum class Statement {
    // Accounts
    create_account,
    find_account,
    user_id,
    username_collisions,
    // Scores
    top_users,
    verified_scores,
    // Achievements
    achievements,
    record_achievement,
    count_players,
    count_achievements,
    // Sessions
    open_session,
    session_owner,
    close_session,
    purge_expired_sessions,
    // Runs
    lock_user,
    recent_tickets,
    drop_expired_runs,
    drop_oldest_open_runs,
    insert_run,
    count_game,
    find_run,
    spend_run,
    overlapping_run,
    raise_verified_score,
    lock_run,
    first_run_achievement,
    record_run_achievement,
    insert_checkpoint,
    last_checkpoint,
    run_checkpoints,
    keep_run,
    prune_kept_reasons,
    prune_kept_runs,
    keep_held_reason,
    held_reasons,
    held_runs,
    hold_run_achievements,
    release_run_achievements,
    best_run,
    profile,
    // Health
    ping,
    // Schema (schema_migration.cpp)
    schema_version,
    set_schema_version,
    missing_keys,
    key_holder,
    record_collision,
    assign_key,
    purge_expired_runs,
    // Account care: passwords and the player's own sessions
    touch_session,
    user_sessions,
    close_user_session,
    close_other_sessions,
    set_password,
    // Deleting an account
    reserve_name,
    record_deletion,
    delete_user_achievements,
    delete_user_held_reasons,
    delete_user_kept_runs,
    delete_user_runs,
    delete_user_collisions,
    delete_user,
    deleted_accounts,
    // The player's export
    account_by_id,
    dated_achievements,
    kept_run_recordings,
    user_runs,
    // Password reset links
    insert_password_reset,
    take_password_reset,
    drop_password_resets,
    purge_expired_password_resets,
    // Moderation: runs kept, hidden players, the record of every action
    kept_run,
    kept_runs_listed,
    set_run_state,
    release_held_achievements,
    settle_verified_score,
    hide_user,
    unhide_user,
    record_moderation,
    moderation_log,
    moderated_since,
    last_moderation,
    board_score,
    // Boards of the week, and whom players follow
    keep_week_best,
    week_best,
    week_scores,
    week_top,
    is_following,
    count_following,
    add_follow,
    remove_follow,
    followed_names,
    delete_user_follows,
    delete_user_week_bests,
    user_week_bests,
    // The weeks' boards after a moderator's decision or action
    drop_week_best_of_run,
    restore_week_best,
    board_week_score,
};

struct StatementText {
    Statement statement;
    const char* name;  // the prepared statement's name on PostgreSQL, and in errors
    const char* sql;
    // A SELECT that locks the rows it reads until the transaction ends, where the dialect has
    // row locks (PostgreSQL's FOR UPDATE; SQLite's BEGIN IMMEDIATE has locked everything).
    bool locks_rows = false;
};

// In the enumeration's order.
std::span<const StatementText> all_statements();

inline const StatementText& statement_text(Statement statement) {
    return all_statements()[static_cast<std::size_t>(statement)];
}

}  // namespace hexbuster::storage
