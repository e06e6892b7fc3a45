// Every named statement on SQLite and on PostgreSQL: the statements are written once for both,
// so one table of steps, run in order on a fresh database of each, says what each must answer.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "storage/database.hpp"
#include "storage/postgres/pg_database.hpp"
#include "storage/sqlite/sqlite_database.hpp"
#include "storage/store.hpp"
#include "support/running_server.hpp"
#include "support/test_database.hpp"

namespace hexbuster::testing {
namespace {

using storage::Parameter;
using storage::Rows;
using storage::Statement;

struct Step {
    Statement statement;
    std::vector<Parameter> parameters;
    std::vector<Rows::Row> rows;  // each cell as the database's text, NULL as nullopt
    std::optional<std::size_t> changed = std::nullopt;  // checked for inserts, updates, deletes
};

const Rows::Row null_row{std::nullopt};
// A cell the database fills in itself (the time now): any text matches.
constexpr const char* any_text = "<any text>";

// Before the steps: two accounts from before names had keys, as an older server left them.
constexpr const char* older_accounts =
    "INSERT INTO users (username, email, password_hash, created_at) VALUES "
    "('ADA', 'ada@example.org', 'hash-1', '2020-01-01T00:00:00Z'), "
    "('ada', 'other@example.org', 'hash-2', '2020-01-02T00:00:00Z')";

// Users: 1 ADA and 2 ada (older, key collision), 3 Bob. Runs of Bob's, issued at 100…130.
const std::vector<Step> steps{
    // Keys for older accounts, and the one that collides.
    {Statement::missing_keys, {}, {{"1", "ADA"}, {"2", "ada"}}},
    {Statement::key_holder, {"ada"}, {}},
    {Statement::assign_key, {"ada", 1}, {}, 1},
    {Statement::key_holder, {"ada"}, {{"1"}}},
    {Statement::record_collision, {2, 1}, {}, 1},
    {Statement::missing_keys, {}, {}},
    {Statement::username_collisions, {}, {{"2", "ada", "ADA"}}},
    // Accounts: the exact name first, else the key's holder.
    {Statement::create_account,
     {"Bob", "bob", "bob@example.org", "hash-3", "2026-01-02T00:00:00Z", 0},
     {{"3"}},
     1},
    // A deleted account's name key is reserved: refused until then (a later reservation moving
    // it), taken after.
    {Statement::reserve_name, {"carol", 5000}, {}, 1},
    {Statement::reserve_name, {"carol", 6000}, {}, 1},
    {Statement::create_account, {"Carol", "carol", "c@example.org", "hash-6", "t", 5999}, {}, 0},
    {Statement::create_account,
     {"Carol", "carol", "c@example.org", "hash-6", "t", 6000},
     {{"4"}},
     1},
    {Statement::delete_user, {4}, {}, 1},
    {Statement::create_account,
     {"BOB", "bob", "bob2@example.org", "hash-4", "2026-01-03T00:00:00Z", 0},
     {},
     0},
    {Statement::find_account,
     {"Ada", "ada"},
     {{"1", "ADA", "ada@example.org", "hash-1", "0", "2020-01-01T00:00:00Z"}}},
    {Statement::find_account,
     {"ada", "ada"},
     {{"2", "ada", "other@example.org", "hash-2", "0", "2020-01-02T00:00:00Z"}}},
    {Statement::user_id, {"ada", "ada"}, {{"2"}}},
    {Statement::user_id, {"BOB", "bob"}, {{"3"}}},
    {Statement::user_id, {"nobody", "nobody"}, {}},
    {Statement::ping, {}, {{"1"}}},
    // Sessions: alive until their expiry second.
    {Statement::open_session, {"token-a", 3, 1000, "id-a", 10, "Firefox on Linux"}, {}, 1},
    {Statement::open_session, {"token-b", 3, 2000, "id-b", 20, "hexBuster desktop"}, {}, 1},
    {Statement::open_session, {"token-c", 1, 3000, "id-c", 30, ""}, {}, 1},
    // The player's own sessions: last use kept to the minute, the asking one marked, the most
    // recently used first; ended by id only among the player's own.
    {Statement::touch_session, {"token-a", 50, -10}, {}, 0},
    {Statement::touch_session, {"token-a", 80, 20}, {}, 1},
    {Statement::touch_session, {"token-a", 1000, 940}, {}, 0},
    {Statement::user_sessions,
     {3, 0, "token-b"},
     {{"id-a", "10", "80", "Firefox on Linux", "0"},
      {"id-b", "20", "20", "hexBuster desktop", "1"}}},
    {Statement::user_sessions,
     {3, 1000, "token-b"},
     {{"id-b", "20", "20", "hexBuster desktop", "1"}}},
    {Statement::close_user_session, {1, "id-a"}, {}, 0},
    {Statement::open_session, {"token-d", 3, 4000, "id-d", 40, ""}, {}, 1},
    {Statement::close_user_session, {3, "id-d"}, {{"token-d"}}, 1},
    {Statement::set_password, {"hash-5", 3}, {}, 1},
    {Statement::session_owner, {"token-a", 999}, {{"3", "Bob", "1000"}}},
    {Statement::session_owner, {"token-a", 1000}, {}},
    {Statement::close_session, {"token-b"}, {}, 1},
    {Statement::close_session, {"token-b"}, {}, 0},
    {Statement::purge_expired_sessions, {1000}, {}, 1},
    {Statement::session_owner, {"token-c", 0}, {{"1", "ADA", "3000"}}},
    {Statement::open_session, {"token-e", 1, 3000, "id-e", 50, ""}, {}, 1},
    {Statement::close_other_sessions, {1, "token-c"}, {{"token-e"}}, 1},
    {Statement::close_other_sessions, {1, ""}, {{"token-c"}}, 1},
    // Runs: expired ones dropped, the oldest open ones beyond a bound, a spend only once.
    {Statement::lock_user, {3}, {{std::nullopt, "1"}}},
    {Statement::lock_user, {99}, {}},
    {Statement::insert_run, {"run-1", 3, "18446744073709551615", 100, 200}, {}, 1},
    {Statement::insert_run, {"run-2", 3, "2", 110, 150}, {}, 1},
    {Statement::insert_run, {"run-3", 3, "3", 120, 300}, {}, 1},
    {Statement::insert_run, {"run-4", 3, "4", 130, 400}, {}, 1},
    {Statement::count_game, {3}, {}, 1},
    // The tickets taken since a moment: how many, and when the first of them was.
    {Statement::recent_tickets, {3, 105}, {{"3", "110"}}},
    {Statement::recent_tickets, {3, 130}, {{"0", "0"}}},
    {Statement::drop_expired_runs, {3, 150}, {}, 1},
    {Statement::drop_oldest_open_runs, {3, 2}, {}, 1},
    {Statement::find_run, {"run-1"}, {}},
    {Statement::find_run,
     {"run-3"},
     {{"3", "3", "120", "300", std::nullopt, std::nullopt, std::nullopt}}},
    {Statement::spend_run, {700, "digest-3", 700, "run-3", 1, 20000}, {}, 0},
    {Statement::spend_run, {700, "digest-3", 700, "run-3", 3, 20000}, {}, 1},
    {Statement::spend_run, {800, "digest-3b", 800, "run-3", 3, 30000}, {}, 0},
    // Accepted games of one player overlapping in time beyond a tolerance: run-3 was played from
    // 120 s to 140 s.
    {Statement::overlapping_run, {3, "run-4", 130000, 150000, 3000}, {{"run-3"}}},
    {Statement::overlapping_run, {3, "run-4", 100000, 123001, 3000}, {{"run-3"}}},
    {Statement::overlapping_run, {3, "run-4", 137000, 150000, 3000}, {}},
    {Statement::overlapping_run, {3, "run-4", 100000, 123000, 3000}, {}},
    {Statement::overlapping_run, {3, "run-3", 130000, 150000, 3000}, {}},
    {Statement::overlapping_run, {1, "run-4", 130000, 150000, 3000}, {}},
    {Statement::find_run, {"run-3"}, {{"3", "3", "120", "300", "700", "digest-3", "700"}}},
    // Verified scores: the unverified top score only ever rises.
    {Statement::raise_verified_score, {700, 3}, {}, 1},
    {Statement::raise_verified_score, {500, 3}, {}, 1},
    {Statement::find_account,
     {"Bob", "bob"},
     {{"3", "Bob", "bob@example.org", "hash-5", "700", "2026-01-02T00:00:00Z"}}},
    {Statement::verified_scores, {}, {{"Bob", "500"}}},
    {Statement::raise_verified_score, {900, 1}, {}, 1},
    {Statement::top_users, {1}, {{"ADA", "900"}}},
    {Statement::top_users, {10}, {{"ADA", "900"}, {"Bob", "500"}}},
    // Public kept runs: the best is the highest, the earlier among equals; beyond a bound the
    // worst go.
    {Statement::keep_run,
     {"pub-1", 3, "42", "rules-1", 400, "2026-01-03T00:00:00Z", "recording-1", "public", 1000, "{}",
      "{}", "key-1", 604800},
     {},
     1},
    {Statement::keep_run,
     {"pub-2", 3, "43", "rules-2", 500, "2026-01-04T00:00:00Z", "recording-2", "public", 2000, "{}",
      "{}", "key-2", 604800},
     {},
     1},
    {Statement::keep_run,
     {"pub-3", 3, "44", "rules-2", 500, "2026-01-05T00:00:00Z", "recording-3", "public", 2000, "{}",
      "{}", "key-3", 604800},
     {},
     1},
    {Statement::best_run, {3}, {{"43", "rules-2", "500", "2026-01-04T00:00:00Z", "recording-2"}}},
    {Statement::best_run, {1}, {}},
    {Statement::prune_kept_reasons, {3, 2}, {}, 0},
    {Statement::prune_kept_runs, {3, 2}, {}, 1},
    {Statement::prune_kept_runs, {3, 2}, {}, 0},
    {Statement::kept_run, {"pub-1"}, {}},
    {Statement::profile,
     {3},
     {{"2026-01-02T00:00:00Z", "1", "500", "2026-01-04T00:00:00Z", "", ""}}},
    {Statement::profile, {2}, {{"2020-01-02T00:00:00Z", "0", std::nullopt, "", "", ""}}},
    {Statement::profile, {99}, {}},
    // Checkpoints: one per prefix length of a run, gone with the run.
    {Statement::insert_checkpoint, {"run-4", 100, "digest-a", 5000}, {}, 1},
    {Statement::insert_checkpoint, {"run-4", 250, "digest-b", 7500}, {}, 1},
    {Statement::last_checkpoint, {"run-4"}, {{"2", "250", "7500"}}},
    {Statement::last_checkpoint, {"run-3"}, {{"0", "0", "0"}}},
    {Statement::run_checkpoints,
     {"run-4"},
     {{"100", "digest-a", "5000"}, {"250", "digest-b", "7500"}}},
    {Statement::run_checkpoints, {"run-3"}, {}},
    // Achievements: earned once per player, and remembered per run with whether it was new.
    {Statement::lock_run, {"run-4"}, {{"1"}}},
    {Statement::lock_run, {"run-1"}, {}},
    {Statement::first_run_achievement, {"run-4", 2}, {}},
    {Statement::record_achievement, {3, 2}, {}, 1},
    {Statement::record_achievement, {3, 2}, {}, 0},
    {Statement::record_achievement, {3, 5}, {}, 1},
    {Statement::record_achievement, {1, 2}, {}, 1},
    {Statement::record_run_achievement, {"run-4", 2, 1}, {}, 1},
    {Statement::record_run_achievement, {"run-4", 5, 0}, {}, 1},
    {Statement::first_run_achievement, {"run-4", 2}, {{"1"}}},
    {Statement::first_run_achievement, {"run-4", 5}, {{"0"}}},
    {Statement::achievements, {3}, {{"2"}, {"5"}}},
    {Statement::achievements, {2}, {}},
    {Statement::count_players, {}, {{"3"}}},
    {Statement::count_achievements, {}, {{"2", "2"}, {"5", "1"}}},
    // Held runs: kept with their reasons beyond their tickets (run-5's is gone already).
    {Statement::keep_run,
     {"run-4", 3, "4", "rules-1", 650, "2026-01-05T00:00:00Z", "recording-4", "held", 1500,
      "{\"checkpoints\":2}", "{}", "key-4", 604800},
     {},
     1},
    {Statement::keep_run,
     {"run-5", 3, "5", "rules-1", 640, "2026-01-06T00:00:00Z", "recording-5", "held", 1400, "{}",
      "{}", "key-5", 1209600},
     {},
     1},
    {Statement::keep_held_reason, {"run-4", 0, "unpaced", "too few checkpoints"}, {}, 1},
    {Statement::keep_held_reason, {"run-4", 1, "signals", "median reaction 17 ms"}, {}, 1},
    {Statement::keep_held_reason, {"run-5", 0, "slow_motion", "half speed"}, {}, 1},
    {Statement::held_reasons,
     {"run-4"},
     {{"unpaced", "too few checkpoints"}, {"signals", "median reaction 17 ms"}}},
    {Statement::held_reasons, {"run-3"}, {}},
    {Statement::held_runs,
     {3, 10},
     {{"run-5", "640", "2026-01-06T00:00:00Z", "slow_motion", "half speed"},
      {"run-4", "650", "2026-01-05T00:00:00Z", "unpaced", "too few checkpoints"},
      {"run-4", "650", "2026-01-05T00:00:00Z", "signals", "median reaction 17 ms"}}},
    {Statement::held_runs,
     {3, 1},
     {{"run-5", "640", "2026-01-06T00:00:00Z", "slow_motion", "half speed"}}},
    {Statement::held_runs, {1, 10}, {}},
    // An achievement that run-4 (held) earned first leaves the counts, and stays earned.
    {Statement::hold_run_achievements, {3, "run-4"}, {{"2"}}},
    {Statement::hold_run_achievements, {3, "run-4"}, {}},
    {Statement::count_achievements, {}, {{"2", "1"}, {"5", "1"}}},
    {Statement::achievements, {3}, {{"2"}, {"5"}}},
    // Approving run-4 counts it again; held once more for what follows.
    {Statement::release_held_achievements, {"run-5"}, {}, 0},
    {Statement::release_held_achievements, {"run-4"}, {{"2"}}, 1},
    {Statement::count_achievements, {}, {{"2", "2"}, {"5", "1"}}},
    {Statement::hold_run_achievements, {3, "run-4"}, {{"2"}}},
    // A public run (run-3) that reached it too brings it back; then run-4 holds it no more.
    {Statement::record_run_achievement, {"run-3", 2, 0}, {}, 1},
    {Statement::release_run_achievements, {3, "run-3"}, {{"2"}}},
    {Statement::release_run_achievements, {3, "run-3"}, {}},
    {Statement::count_achievements, {}, {{"2", "2"}, {"5", "1"}}},
    {Statement::hold_run_achievements, {3, "run-4"}, {}},
    // Expired runs go at start, and their achievements with them.
    {Statement::purge_expired_runs, {299}, {}, 0},
    {Statement::purge_expired_runs, {400}, {}, 2},
    {Statement::run_checkpoints, {"run-4"}, {}},
    {Statement::first_run_achievement, {"run-4", 2}, {}},
    // The player's export: the account without its hash, achievements dated as recorded, the
    // recordings held, and the tickets kept.
    {Statement::account_by_id,
     {3},
     {{"Bob", "bob@example.org", "2026-01-02T00:00:00Z", "700", "500", "1"}}},
    {Statement::account_by_id, {9}, {}},
    {Statement::dated_achievements, {3}, {{"2", any_text}, {"5", any_text}}},
    {Statement::kept_run_recordings,
     {3},
     {{"pub-2", "43", "rules-2", "500", "2026-01-04T00:00:00Z", "recording-2", "public", ""},
      {"pub-3", "44", "rules-2", "500", "2026-01-05T00:00:00Z", "recording-3", "public", ""},
      {"run-4", "4", "rules-1", "650", "2026-01-05T00:00:00Z", "recording-4", "held", ""},
      {"run-5", "5", "rules-1", "640", "2026-01-06T00:00:00Z", "recording-5", "held", ""}}},
    // Kept runs as a moderator sees them: one with its recording, lists (by player, by state)
    // without, oldest first.
    {Statement::kept_run,
     {"run-4"},
     {{"run-4", "3", "Bob", "4", "rules-1", "650", "2026-01-05T00:00:00Z", "recording-4", "held",
       "1500", "{\"checkpoints\":2}", "{}", "key-4", "", ""}}},
    {Statement::kept_run, {"run-9"}, {}},
    {Statement::kept_runs_listed,
     {0, "held"},
     {{"run-4", "3", "Bob", "4", "rules-1", "650", "2026-01-05T00:00:00Z", "", "held", "1500",
       "{\"checkpoints\":2}", "{}", "key-4", "", ""},
      {"run-5", "3", "Bob", "5", "rules-1", "640", "2026-01-06T00:00:00Z", "", "held", "1400", "{}",
       "{}", "key-5", "", ""}}},
    {Statement::kept_runs_listed,
     {3, ""},
     {{"pub-2", "3", "Bob", "43", "rules-2", "500", "2026-01-04T00:00:00Z", "", "public", "2000",
       "{}", "{}", "key-2", "", ""},
      {"pub-3", "3", "Bob", "44", "rules-2", "500", "2026-01-05T00:00:00Z", "", "public", "2000",
       "{}", "{}", "key-3", "", ""},
      {"run-4", "3", "Bob", "4", "rules-1", "650", "2026-01-05T00:00:00Z", "", "held", "1500",
       "{\"checkpoints\":2}", "{}", "key-4", "", ""},
      {"run-5", "3", "Bob", "5", "rules-1", "640", "2026-01-06T00:00:00Z", "", "held", "1400", "{}",
       "{}", "key-5", "", ""}}},
    {Statement::kept_runs_listed, {1, ""}, {}},
    // Decisions: the board score follows the best public kept run, up and down; the older top
    // score only rises.
    {Statement::set_run_state, {"run-5", "public", "", "2027-01-01T00:00:00Z"}, {}, 1},
    {Statement::settle_verified_score, {3}, {}, 1},
    {Statement::board_score, {"Bob"}, {{"640"}}},
    {Statement::set_run_state, {"run-5", "removed", "a cheat", "2027-01-01T00:01:00Z"}, {}, 1},
    {Statement::settle_verified_score, {3}, {}, 1},
    {Statement::board_score, {"Bob"}, {{"500"}}},
    {Statement::settle_verified_score, {2}, {}, 1},
    {Statement::board_score, {"ada"}, {}},
    {Statement::find_account,
     {"Bob", "bob"},
     {{"3", "Bob", "bob@example.org", "hash-5", "700", "2026-01-02T00:00:00Z"}}},
    // A hidden player is off the boards and the shares until back.
    {Statement::hide_user, {3, "2027-01-01T00:02:00Z", "abuse"}, {}, 1},
    {Statement::lock_user, {3}, {{"500", "0"}}},
    {Statement::board_score, {"Bob"}, {}},
    {Statement::top_users, {10}, {{"ADA", "900"}}},
    {Statement::verified_scores, {}, {{"ADA", "900"}}},
    {Statement::count_players, {}, {{"2"}}},
    {Statement::count_achievements, {}, {{"2", "1"}}},
    {Statement::profile,
     {3},
     {{"2026-01-02T00:00:00Z", "1", "500", "2026-01-04T00:00:00Z", "2027-01-01T00:02:00Z",
       "abuse"}}},
    {Statement::unhide_user, {3}, {}, 1},
    {Statement::board_score, {"Bob"}, {{"500"}}},
    {Statement::count_players, {}, {{"3"}}},
    // The record of every action, read by time or after a number.
    {Statement::last_moderation, {}, {{"0"}}},
    {Statement::record_moderation,
     {"2027-01-01T00:01:00Z", "ops", "remove", 3, "run-5", "a cheat"},
     {},
     1},
    {Statement::record_moderation, {"2027-01-01T00:02:00Z", "ops", "hide", 3, "", "abuse"}, {}, 1},
    {Statement::moderation_log,
     {"2027-01-01T00:02"},
     {{"2027-01-01T00:02:00Z", "ops", "hide", "3", "Bob", "", "abuse"}}},
    {Statement::moderation_log,
     {""},
     {{"2027-01-01T00:01:00Z", "ops", "remove", "3", "Bob", "run-5", "a cheat"},
      {"2027-01-01T00:02:00Z", "ops", "hide", "3", "Bob", "", "abuse"}}},
    {Statement::moderated_since, {0}, {{"1", "Bob"}, {"2", "Bob"}}},
    {Statement::moderated_since, {1}, {{"2", "Bob"}}},
    {Statement::last_moderation, {}, {{"2"}}},
    // Password-reset links: spent by their first use, dropped when expired or with the account.
    {Statement::insert_password_reset, {"reset-a", 3, 500}, {}, 1},
    {Statement::insert_password_reset, {"reset-b", 3, 600}, {}, 1},
    {Statement::take_password_reset, {"reset-a"}, {{"3", "500"}}, 1},
    {Statement::take_password_reset, {"reset-a"}, {}, 0},
    {Statement::insert_password_reset, {"reset-c", 1, 700}, {}, 1},
    {Statement::purge_expired_password_resets, {650}, {}, 1},
    {Statement::drop_password_resets, {1}, {}, 1},
    {Statement::insert_password_reset, {"reset-d", 3, 700}, {}, 1},
    // Boards of the week: a player's best of each week only rises, weeks apart; whom a player
    // follows, once each.
    {Statement::lock_user, {3}, {{"500", "1"}}},
    {Statement::lock_user, {99}, {}},
    {Statement::keep_week_best, {604800, 3, 400, "2026-01-05T10:00:00Z"}, {}, 1},
    {Statement::keep_week_best, {604800, 3, 300, "2026-01-05T11:00:00Z"}, {}, 0},
    {Statement::keep_week_best, {604800, 3, 400, "2026-01-05T12:00:00Z"}, {}, 0},
    {Statement::keep_week_best, {604800, 3, 450, "2026-01-05T13:00:00Z"}, {}, 1},
    {Statement::keep_week_best, {604800, 1, 450, "2026-01-06T00:00:00Z"}, {}, 1},
    {Statement::keep_week_best, {1209600, 1, 100, "2026-01-12T00:00:00Z"}, {}, 1},
    {Statement::week_best, {604800, 3}, {{"450"}}},
    {Statement::week_best, {1209600, 3}, {}},
    {Statement::week_top, {604800, 10}, {{"ADA", "450"}, {"Bob", "450"}}},
    {Statement::week_top, {604800, 1}, {{"ADA", "450"}}},
    {Statement::week_scores, {1209600}, {{"ADA", "100"}}},
    {Statement::week_scores, {0}, {}},
    {Statement::add_follow, {3, 1}, {}, 1},
    {Statement::add_follow, {3, 1}, {}, 0},
    {Statement::add_follow, {3, 2}, {}, 1},
    {Statement::count_following, {3}, {{"2"}}},
    {Statement::is_following, {3, 1}, {{"1"}}},
    {Statement::is_following, {1, 3}, {}},
    {Statement::remove_follow, {3, 2}, {}, 1},
    {Statement::remove_follow, {3, 2}, {}, 0},
    {Statement::followed_names, {3}, {{"ADA"}}},
    {Statement::followed_names, {1}, {}},
    {Statement::add_follow, {1, 3}, {}, 1},
    {Statement::user_week_bests, {3}, {{"604800", "450", "2026-01-05T13:00:00Z"}}},
    {Statement::user_week_bests, {2}, {}},
    // A moderator's decision settles its run's week: an approved run raises the week's best, a
    // removed best gives way to the week's next public run, or to none; a run below the best
    // changes nothing. A hidden player is on no week's board.
    {Statement::set_run_state, {"run-4", "public", "", "2027-01-02T00:00:00Z"}, {}, 1},
    {Statement::drop_week_best_of_run, {"run-4"}, {}, 1},
    {Statement::restore_week_best, {"run-4"}, {}, 1},
    {Statement::week_best, {604800, 3}, {{"650"}}},
    {Statement::drop_week_best_of_run, {"pub-2"}, {}, 0},
    {Statement::restore_week_best, {"pub-2"}, {}, 0},
    {Statement::week_best, {604800, 3}, {{"650"}}},
    {Statement::set_run_state, {"run-4", "removed", "a cheat", "2027-01-02T00:01:00Z"}, {}, 1},
    {Statement::drop_week_best_of_run, {"run-4"}, {}, 1},
    {Statement::restore_week_best, {"run-4"}, {}, 1},
    {Statement::week_best, {604800, 3}, {{"500"}}},
    {Statement::keep_week_best, {1209600, 3, 640, "2026-01-06T00:00:00Z"}, {}, 1},
    {Statement::drop_week_best_of_run, {"run-5"}, {}, 1},
    {Statement::restore_week_best, {"run-5"}, {}, 0},
    {Statement::week_best, {1209600, 3}, {}},
    {Statement::board_week_score, {"Bob", 604800}, {{"500"}}},
    {Statement::board_week_score, {"Bob", 1209600}, {}},
    {Statement::hide_user, {3, "2027-01-02T00:02:00Z", "abuse"}, {}, 1},
    {Statement::board_week_score, {"Bob", 604800}, {}},
    {Statement::week_top, {604800, 10}, {{"ADA", "450"}}},
    {Statement::week_scores, {604800}, {{"ADA", "450"}}},
    {Statement::unhide_user, {3}, {}, 1},
    // Deleting Bob: the deletion recorded, and every row of his gone, children first.
    {Statement::record_deletion, {3, "2027-01-01T00:00:00Z"}, {}, 1},
    {Statement::record_deletion, {3, "2027-01-02T00:00:00Z"}, {}, 0},
    {Statement::deleted_accounts, {}, {{"3", "Bob"}}},
    {Statement::drop_password_resets, {3}, {}, 1},
    {Statement::delete_user_achievements, {3}, {}, 2},
    {Statement::delete_user_held_reasons, {3}, {}, 3},
    {Statement::delete_user_kept_runs, {3}, {}, 4},
    {Statement::insert_run, {"run-9", 3, "9", 500, 900}, {}, 1},
    {Statement::user_runs, {3}, {{"500", std::nullopt, std::nullopt}}},
    {Statement::insert_checkpoint, {"run-9", 100, "sha-9", 500000}, {}, 1},
    {Statement::delete_user_runs, {3}, {}, 1},
    {Statement::run_checkpoints, {"run-9"}, {}},
    {Statement::delete_user_collisions, {2}, {}, 1},
    {Statement::delete_user_follows, {3}, {}, 2},
    {Statement::delete_user_week_bests, {3}, {}, 1},
    {Statement::delete_user, {3}, {}, 1},
    {Statement::deleted_accounts, {}, {}},
    {Statement::user_id, {"Bob", "bob"}, {}},
    // The schema's version is the highest recorded.
    {Statement::set_schema_version, {99}, {}, 1},
    {Statement::schema_version, {}, {{"99"}}},
};

// The rows, with each cell the step leaves to the database (any_text) shown as any_text when
// it holds a text.
std::vector<Rows::Row> with_any_text(std::vector<Rows::Row> rows,
                                     const std::vector<Rows::Row>& expected) {
    for (std::size_t row = 0; row < rows.size() && row < expected.size(); ++row) {
        for (std::size_t cell = 0; cell < rows[row].size() && cell < expected[row].size(); ++cell)
            if (expected[row][cell] == any_text && rows[row][cell]) rows[row][cell] = any_text;
    }
    return rows;
}

std::string ascii_lowercase(std::string_view name) {
    std::string key(name);
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::unique_ptr<storage::Database> open_database(const TestDatabase& database) {
    if (!database.sqlite_file().empty())
        return std::make_unique<storage::SqliteDatabase>(database.sqlite_file().string(),
                                                         ascii_lowercase);
    return std::make_unique<storage::PgDatabase>(database.url(), 1, ascii_lowercase);
}

class StoreStatements : public ::testing::TestWithParam<Backend> {};

TEST_P(StoreStatements, EachAnswersAsTheTableSays) {
    auto database = TestDatabase::create(GetParam());
    if (!database) GTEST_SKIP() << postgres_unavailable;
    const auto opened = open_database(*database);
    database->execute(older_accounts);
    const auto connection = opened->writer();
    std::set<Statement> ran;
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const auto& step = steps[index];
        const char* name = storage::statement_text(step.statement).name;
        SCOPED_TRACE("step " + std::to_string(index + 1) + ": " + name);
        ran.insert(step.statement);
        try {
            const auto rows = connection->run(step.statement, step.parameters);
            EXPECT_EQ(with_any_text(rows.all(), step.rows), step.rows);
            if (step.changed) {
                EXPECT_EQ(rows.changed(), *step.changed);
            }
        } catch (const storage::StoreError& error) {
            ADD_FAILURE() << error.what();
        }
    }
    for (const auto& text : storage::all_statements())
        EXPECT_TRUE(ran.contains(text.statement)) << text.name << " has no step";
}

HEXBUSTER_ON_EVERY_BACKEND(StoreStatements);

}  // namespace
}  // namespace hexbuster::testing
