#pragma once
// The one storage interface the routes use; SQLite and PostgreSQL implement it. Database
// failures are thrown as StoreError and become a 500 at the request boundary; outcomes a
// caller expects (a taken name, an unknown user) are values.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "achievements/achievement_ids.hpp"

namespace hexbuster::storage {

using UserId = std::int64_t;

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The database cannot be reached right now (stopped, restarting): worth trying again later.
struct StoreUnavailable : StoreError {
    using StoreError::StoreError;
};

// Text the store will not keep as given: a NUL character, which one database would cut short
// and the other keep. The message is meant for the client.
struct RefusedText : StoreError {
    using StoreError::StoreError;
};

// A user name as stored (NFC, as typed) and its uniqueness key (case-folded): two accounts
// never share a key, except older accounts kept through a migration (see username_collisions).
struct UserName {
    std::string display;
    std::string key;
};

// Computes the uniqueness key of a stored name (for accounts created before keys existed).
using UsernameKeyFunction = std::function<std::string(std::string_view)>;

// An account whose name's key was already held by an older account when keys were introduced:
// it is kept, and found by its exact name only.
struct NameCollision {
    UserId user = 0;
    std::string username;
    std::string holder_username;  // the older account that holds the key
};

struct NewAccount {
    std::string username;
    std::string username_key;
    std::string email;
    std::string password_hash;
    std::string created_at;
    std::int64_t now = 0;  // Unix seconds: a name a deleted account reserves past it is refused
};

struct Account {
    UserId id = 0;
    std::string username;
    std::string email;
    std::string password_hash;
    std::uint32_t top_score = 0;
    std::string created_at;
};

struct RankedUser {
    std::string username;
    std::uint32_t top_score = 0;
};

// A single-use ticket for one game, handed out before the game starts.
struct RunTicket {
    std::string run_id;
    std::uint64_t seed = 0;
    std::int64_t issued_at = 0;   // Unix seconds
    std::int64_t expires_at = 0;  // Unix seconds
};

// How many tickets a player may take within a window of time.
struct TicketRate {
    std::size_t tickets = 0;
    std::int64_t window_seconds = 0;
};

// Why a verified run is held from the public views, for the player and a moderator.
struct HeldReason {
    std::string code;    // unpaced, slow_motion, signals
    std::string detail;  // one sentence, with numbers

    friend bool operator==(const HeldReason&, const HeldReason&) = default;
};

// What the verified score post of a run answered, kept so that a retry answers the same.
struct SpentRun {
    std::uint32_t score = 0;
    std::string recording_digest;
    std::uint32_t top_score = 0;
    std::vector<HeldReason> held;  // empty for a public run
};

struct RunRecord {
    UserId user = 0;
    std::uint64_t seed = 0;
    std::int64_t issued_at = 0;   // Unix seconds
    std::int64_t expires_at = 0;  // Unix seconds
    std::optional<SpentRun> spent;
};

// A run's post of an achievement: `newly` when the player earned it with the run's first post of
// it (false: earned before); a repeat answers the first post's value and is `repeated`.
struct RunAchievement {
    bool newly = false;
    bool repeated = false;
    bool on_the_boards = true;  // false: the player is hidden, and out of the shares
};

// A run whose replay reached its end report with `score`.
struct VerifiedRun {
    std::string run_id;
    std::uint64_t seed = 0;
    std::string rules_identity;
    std::uint32_t score = 0;
    std::string recorded_at;  // ISO 8601 UTC
    std::string recording;    // base64
    std::string recording_digest;
    std::int64_t issued_at = 0;    // the ticket's, Unix seconds
    std::int64_t game_ms = 0;      // the game's length in game time: fixed steps / 60
    std::vector<HeldReason> held;  // empty: public
    std::string checkpoints;       // what its checkpoints showed, a JSON object
    std::string signals;           // the replay's human signals, a JSON object
    std::string watch_key;         // opens the run to whoever holds it, public or not
    std::int64_t week = 0;         // the start of the week its post arrived in, Unix seconds
};

// The best public runs kept per player: the board score is the best of them, and the next one
// counts when a moderator removes it. Each costs its recording in base64 (a few KiB a minute of
// play, at most 1.4 MiB) and about 1 KiB of what was measured of it.
inline constexpr std::size_t public_runs_kept = 10;

enum class RunState {
    public_run,  // counts for the player's standing
    held,        // waits for a moderator
    rejected,    // a moderator refused it: kept, never counts
    removed,     // a moderator took it off: kept, never counts
};

// "public", "held", "rejected", "removed": as the database keeps them.
std::string_view run_state_name(RunState state);
std::optional<RunState> run_state_named(std::string_view name);

// A run spent: the player's best public verified score after it, and the achievements whose
// share of players moved because of it.
struct RunSpent {
    std::uint32_t top_score = 0;
    // The player's best public verified score of the run's week after it (0 for a held run).
    std::uint32_t week_score = 0;
    std::vector<int> achievements_held;      // first earned in this held run: out of the shares
    std::vector<int> achievements_released;  // held back before, reached by this public run
    bool on_the_boards = true;               // false: the player is hidden from them
};
// Spent already (by this post's first try, or another post): find_run tells by what.
struct RunAlreadySpent {};
// Another accepted game of the player was played at the same time.
struct RunOverlaps {};
using SpendOutcome = std::variant<RunSpent, RunAlreadySpent, RunOverlaps>;

// What a page vouched for while playing: the SHA-256 of the recording's first `length` bytes.
struct Checkpoint {
    std::uint64_t length = 0;
    std::string sha256;              // lower-case hex
    std::int64_t arrived_at_ms = 0;  // Unix milliseconds

    friend bool operator==(const Checkpoint&, const Checkpoint&) = default;
};

struct CheckpointBounds {
    std::int64_t min_interval_ms = 0;  // since the run's previous checkpoint
    std::size_t max_count = 0;         // per run
};

enum class CheckpointVerdict {
    kept,
    unknown_run,  // or another player's
    closed_run,   // scored or expired
    not_longer,   // not longer than the run's previous checkpoint
    too_soon,     // within min_interval_ms of the previous one
    too_many,     // the run has max_count already
};

struct CheckpointAnswer {
    CheckpointVerdict verdict = CheckpointVerdict::kept;
    // too_soon: until the next one may come; too_many: until the run expires (none will).
    std::int64_t retry_after_ms = 0;
};

enum class FollowOutcome {
    following,  // now, or already
    too_many,   // the player follows the most allowed already
};

// A run of the player's held for review.
struct HeldRun {
    std::uint32_t score = 0;
    std::string recorded_at;  // ISO 8601 UTC
    std::vector<HeldReason> held;
};

struct BestRun {
    std::uint64_t seed = 0;
    std::string rules_identity;
    std::uint32_t score = 0;
    std::string recorded_at;
    std::string recording;  // base64
};

struct Profile {
    std::string created_at;
    std::uint64_t games_played = 0;  // tickets taken
    std::optional<std::uint32_t> verified_score;
    std::string verified_at;    // of the best verified run; empty without one
    std::string hidden_at;      // ISO 8601 UTC; empty while the player is on the boards
    std::string hidden_reason;  // the moderator's
};

// A verified run kept for the player's standing or for a moderator.
struct KeptRun {
    std::string run_id;
    UserId user = 0;
    std::string username;
    BestRun run;  // the recording is empty in lists
    RunState state = RunState::held;
    std::int64_t game_ms = 0;
    std::string checkpoints;  // JSON object, "{}" for runs kept before it was measured
    std::string signals;      // JSON object, likewise
    std::string watch_key;
    std::string decision_reason;  // a moderator's, for a rejected or removed run
    std::string decided_at;
    std::vector<HeldReason> held;  // why it was held (kept after a decision)
};

// Who acts, when and why: every action is recorded with them.
struct Acting {
    std::string actor;
    std::string acted_at;  // ISO 8601 UTC
    std::string reason;
};

enum class RunAction { approve, reject, remove };
enum class PlayerAction { hide, unhide };

enum class ModerationVerdict {
    done,
    unknown,          // no such run or player
    already_decided,  // approve or reject of a run no longer held
    already_removed,
    already_hidden,
    not_hidden,
};

struct ModerationOutcome {
    ModerationVerdict verdict = ModerationVerdict::done;
    std::string username;                    // the player acted on
    std::vector<int> achievements_released;  // an approved run's achievements, counted again
};

// One action of the moderation record.
struct ModerationRecord {
    std::string acted_at;
    std::string actor;
    std::string action;  // approve, reject, remove, hide, unhide
    UserId user = 0;
    std::string username;  // empty once the account is deleted
    std::string run_id;    // empty for an action on the player
    std::string reason;
};

struct AchievementCounts {
    std::uint64_t players = 0;  // accounts
    // Players holding each id, at index id - 1.
    std::array<std::uint64_t, achievements::count> earned{};
};

struct SessionGrant {
    std::string token_hash;
    UserId user = 0;
    std::int64_t expires_at = 0;  // Unix seconds
    std::string public_id;        // what the player names it by to end it
    std::int64_t created_at = 0;  // Unix seconds
    std::string client;           // a short label of the client, e.g. "Firefox on Linux"
};

// One of the player's sessions as the player sees it; the token and its hash stay inside.
struct SessionSummary {
    std::string public_id;
    std::optional<std::int64_t> created_at;  // Unix seconds; unknown for older sessions
    std::optional<std::int64_t> last_seen;   // Unix seconds, to the minute
    std::string client;
    bool current = false;  // the session asking
};

struct SessionOwner {
    UserId id = 0;
    std::string username;
    std::int64_t session_expires_at = 0;  // Unix seconds
};

// Everything stored about a player, for their export; no password hash, no token.
struct PlayerData {
    struct Achievement {
        int id = 0;
        std::optional<std::string> earned_at;  // ISO 8601 UTC; unknown for older ones
    };
    struct KeptRecording {
        BestRun run;  // its score and recording as a best run has them
        RunState state = RunState::held;
        std::vector<HeldReason> held;
        std::string decision_reason;  // a moderator's, for a rejected or removed run
    };
    struct Ticket {
        std::int64_t issued_at = 0;  // Unix seconds
        std::optional<std::uint32_t> score;
        std::optional<std::int64_t> game_ms;
    };
    std::string username;
    std::string email;
    std::string created_at;
    std::uint32_t top_score = 0;
    std::optional<std::uint32_t> verified_score;
    std::uint64_t games_played = 0;
    std::vector<Achievement> achievements;
    std::optional<BestRun> best_run;
    std::vector<KeptRecording> kept_runs;  // every state, oldest first
    struct WeekBest {
        std::int64_t week = 0;  // its start, Unix seconds
        std::uint32_t score = 0;
        std::string recorded_at;
    };
    std::vector<Ticket> runs;  // tickets kept (the unexpired ones and spent runs)
    std::vector<SessionSummary> sessions;
    std::vector<WeekBest> week_bests;    // oldest week first
    std::vector<std::string> following;  // by name
};

class Store {
  public:
    virtual ~Store() = default;

    // Nothing when the user name or its key is taken (or reserved by a deleted account).
    virtual std::optional<UserId> create_account(const NewAccount& account) = 0;
    // The account named exactly so, else the one holding the name's key.
    virtual std::optional<Account> find_account(const UserName& name) = 0;
    // Best verified score first, ties by user name (byte order); users without one are left out.
    virtual std::vector<RankedUser> top_users(std::size_t limit) = 0;
    // Every user with a verified score, in no particular order.
    virtual std::vector<RankedUser> verified_scores() = 0;
    // Each player's best public verified score of the week beginning at `week` (Unix seconds), in
    // no particular order.
    virtual std::vector<RankedUser> week_scores(std::int64_t week) = 0;
    // The same, best first, ties by user name (byte order), at most `limit`.
    virtual std::vector<RankedUser> week_top(std::int64_t week, std::size_t limit) = 0;
    // In one transaction under the user's lock: `user` follows `other`, unless following `most`
    // others already.
    virtual FollowOutcome follow(UserId user, UserId other, std::size_t most) = 0;
    virtual void unfollow(UserId user, UserId other) = 0;
    // The names of those the user follows, by name.
    virtual std::vector<std::string> following(UserId user) = 0;
    // The ids earned by the user (found as find_account does) in increasing order; nothing for an
    // unknown user.
    virtual std::optional<std::vector<int>> achievements(const UserName& name) = 0;
    virtual void open_session(const SessionGrant& grant) = 0;

    // Keeps the ticket and counts a game played, unless the user took `rate.tickets` already
    // within the `rate.window_seconds` before it was issued: then nothing changes and the answer is
    // the seconds until one more may be taken. Drops the user's expired tickets, and the oldest
    // unspent ones beyond `max_open - 1`, in the same transaction.
    virtual std::optional<std::int64_t> open_run(UserId user, const RunTicket& ticket,
                                                 std::size_t max_open, const TicketRate& rate) = 0;
    virtual std::optional<RunRecord> find_run(std::string_view run_id) = 0;
    // In one transaction: refuses the run when another accepted (spent) run of the user overlaps
    // it in time by more than `overlap_tolerance_ms` (each run is [issued, issued + game time]);
    // else spends the run (still unspent). A public run becomes the user's best verified run
    // when it beats the best (a tie keeps the earlier) and brings back achievements a held run
    // kept out of the shares; a held run is kept with its reasons, and the achievements it
    // earned first leave the shares.
    virtual SpendOutcome spend_run(UserId user, const VerifiedRun& run,
                                   std::int64_t overlap_tolerance_ms) = 0;
    // Keeps a checkpoint of the user's own open run, within `bounds`; one at a time per run.
    virtual CheckpointAnswer add_checkpoint(UserId user, std::string_view run_id,
                                            const Checkpoint& checkpoint,
                                            const CheckpointBounds& bounds) = 0;
    // The run's checkpoints in increasing length.
    virtual std::vector<Checkpoint> checkpoints(std::string_view run_id) = 0;
    // The user's newest held runs, at most `limit`.
    virtual std::vector<HeldRun> held_runs(UserId user, std::size_t limit) = 0;
    // Records a proved achievement once per run. Nothing when the run is gone (expired or
    // dropped meanwhile).
    virtual std::optional<RunAchievement> record_run_achievement(UserId user,
                                                                 std::string_view run_id,
                                                                 int achievement) = 0;
    virtual std::optional<BestRun> best_run(UserId user) = 0;
    // Nothing for an unknown user.
    virtual std::optional<Profile> profile(UserId user) = 0;
    virtual AchievementCounts achievement_counts() = 0;
    // The user of an unexpired session.
    virtual std::optional<SessionOwner> session_owner(std::string_view token_hash,
                                                      std::int64_t now) = 0;
    // Ends a session (logout); nothing happens for an unknown one.
    virtual void close_session(std::string_view token_hash) = 0;
    // Notes that the session was used at `now` (kept to the minute).
    virtual void session_seen(std::string_view token_hash, std::int64_t now) = 0;
    // The user's unexpired sessions, the most recently used first; `current_hash` marks the
    // asking one.
    virtual std::vector<SessionSummary> sessions(UserId user, std::int64_t now,
                                                 std::string_view current_hash) = 0;
    // Ends the user's session named `public_id`: its token hash, or nothing when the user has
    // no such session.
    virtual std::optional<std::string> close_session_named(UserId user,
                                                           std::string_view public_id) = 0;
    // Ends every session of the user but `keep_hash` (empty: all); answers their token hashes.
    virtual std::vector<std::string> close_other_sessions(UserId user,
                                                          std::string_view keep_hash) = 0;
    // In one transaction: the new password hash, and every session but `keep_hash` (empty: all)
    // ended; answers the ended sessions' token hashes.
    virtual std::vector<std::string> change_password(UserId user, std::string_view password_hash,
                                                     std::string_view keep_hash) = 0;
    // Deletes sessions expired before `now`; answers how many.
    virtual std::size_t purge_expired_sessions(std::int64_t now) = 0;
    // In one transaction: every row of the user's gone (sessions, runs, recordings, achievements,
    // the account), the name's key reserved until `reserved_until` (Unix seconds) and the
    // deletion recorded (the id and `deleted_at` only). Answers the ended sessions' token hashes.
    virtual std::vector<std::string> delete_account(UserId user, std::string_view name_key,
                                                    std::int64_t reserved_until,
                                                    std::string_view deleted_at) = 0;
    // Accounts whose deletion is recorded but which are here still (a backup restored from
    // before it): (id, name) by id.
    virtual std::vector<std::pair<UserId, std::string>> deletions_to_apply() = 0;
    // Keeps a password-reset link's token hash for the user until `expires_at` (Unix seconds).
    virtual void add_password_reset(UserId user, std::string_view token_hash,
                                    std::int64_t expires_at) = 0;
    // In one transaction: spends the link (on its first use, expired or not); when it was
    // unexpired at `now`, sets the new password hash, drops the user's other links and ends every
    // session. Answers the ended sessions' token hashes, or nothing for an unknown, spent or
    // expired link.
    virtual std::optional<std::vector<std::string>> reset_password(
        std::string_view token_hash, std::int64_t now, std::string_view password_hash) = 0;
    // Deletes links expired before `now`; answers how many.
    virtual std::size_t purge_expired_password_resets(std::int64_t now) = 0;
    // Everything stored about the user, from one snapshot; nothing for an unknown user.
    virtual std::optional<PlayerData> player_data(UserId user, std::int64_t now,
                                                  std::string_view current_hash) = 0;
    // A kept run with its recording and reasons.
    virtual std::optional<KeptRun> kept_run(std::string_view run_id) = 0;
    // The player's kept runs, oldest first, without recordings.
    virtual std::vector<KeptRun> kept_runs(UserId user) = 0;
    // Every player's held runs, oldest first, without recordings.
    virtual std::vector<KeptRun> review_queue() = 0;
    // In one transaction under the owner's lock: approve (held to public) or reject (held to
    // rejected) a held run, or remove any run not removed yet; the owner's board score settled
    // to their best public kept run and the action recorded.
    virtual ModerationOutcome decide_run(std::string_view run_id, RunAction action,
                                         const Acting& acting) = 0;
    // Hides the player from the boards, ranks and shares, or brings them back; recorded.
    virtual ModerationOutcome moderate_player(UserId user, PlayerAction action,
                                              const Acting& acting) = 0;
    // Every recorded action at or after `since` (ISO 8601 UTC; empty: all), oldest first.
    virtual std::vector<ModerationRecord> moderation_log(std::string_view since) = 0;
    // The latest recorded action's number (0 without one), and the players acted on after one:
    // (number, user name) in order. How a server learns of a moderator's tool in another process.
    virtual std::int64_t last_moderation() = 0;
    virtual std::vector<std::pair<std::int64_t, std::string>> moderated_since(
        std::int64_t number) = 0;
    // The player's score on the boards: nothing without a public run, or while hidden.
    virtual std::optional<std::uint32_t> board_score(std::string_view username) = 0;
    // The same on the board of the week beginning `week` (Unix seconds).
    virtual std::optional<std::uint32_t> board_week_score(std::string_view username,
                                                          std::int64_t week) = 0;
    // Throws unless the database answers a trivial query.
    virtual void ping() = 0;
    // Accounts kept with a name that collides with an older one's key, oldest first.
    virtual std::vector<NameCollision> username_collisions() = 0;
};

}  // namespace hexbuster::storage
