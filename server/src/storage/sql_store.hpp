/*
 * Implements the Store interface on top of a Database that the class owns, so callers deal in
 * accounts, runs and sessions while statements and rows stay behind it. Calls that touch a single
 * statement can go through the private read and write helpers; work that must succeed or fail as a
 * unit needs a transaction instead. Times, limits and tolerances arrive as arguments, which leaves
 * those choices with the caller. Each public method other than the constructor overrides one in
 * Store, so a changed signature here has to change there too or the build fails.
 */
#pragma once
#include <memory>

#include "storage/database.hpp"
#include "storage/store.hpp"

namespace hexbuster::storage {

// The store's rules, written once over either database: which statements each call runs, in
// which transaction, and what their rows mean.
class SqlStore final : public Store {
  public:
    // Takes the database by value, so the caller has to move its pointer in and gives up
    // ownership.
    explicit SqlStore(std::unique_ptr<Database> database);

    std::optional<UserId> create_account(const NewAccount& account) override;
    std::optional<Account> find_account(const UserName& name) override;
    std::vector<RankedUser> top_users(std::size_t limit) override;
    std::vector<RankedUser> verified_scores() override;
    std::vector<RankedUser> week_scores(std::int64_t week) override;
    // Both arguments are integers that convert to each other, so swapping them still compiles:
    // week 3 with limit 10 would become week 10 with limit 3.
    std::vector<RankedUser> week_top(std::int64_t week, std::size_t limit) override;
    // The two ids share a type, so only their order tells who follows whom.
    FollowOutcome follow(UserId user, UserId other, std::size_t most) override;
    void unfollow(UserId user, UserId other) override;
    std::vector<std::string> following(UserId user) override;
    // An empty optional and a present but empty list are different answers; test the optional
    // before looking at the list.
    std::optional<std::vector<int>> achievements(const UserName& name) override;
    void open_session(const SessionGrant& grant) override;
    std::optional<std::int64_t> open_run(UserId user, const RunTicket& ticket, std::size_t max_open,
                                         const TicketRate& rate) override;
    std::optional<RunRecord> find_run(std::string_view run_id) override;
    SpendOutcome spend_run(UserId user, const VerifiedRun& run,
                           std::int64_t overlap_tolerance_ms) override;
    CheckpointAnswer add_checkpoint(UserId user, std::string_view run_id,
                                    const Checkpoint& checkpoint,
                                    const CheckpointBounds& bounds) override;
    std::vector<Checkpoint> checkpoints(std::string_view run_id) override;
    std::vector<HeldRun> held_runs(UserId user, std::size_t limit) override;
    std::optional<RunAchievement> record_run_achievement(UserId user, std::string_view run_id,
                                                         int achievement) override;
    std::optional<BestRun> best_run(UserId user) override;
    std::optional<Profile> profile(UserId user) override;
    AchievementCounts achievement_counts() override;
    std::optional<SessionOwner> session_owner(std::string_view token_hash,
                                              std::int64_t now) override;
    void close_session(std::string_view token_hash) override;
    void session_seen(std::string_view token_hash, std::int64_t now) override;
    std::vector<SessionSummary> sessions(UserId user, std::int64_t now,
                                         std::string_view current_hash) override;
    std::optional<std::string> close_session_named(UserId user,
                                                   std::string_view public_id) override;
    std::vector<std::string> close_other_sessions(UserId user, std::string_view keep_hash) override;
    // The two hashes are adjacent and of the same type, so the compiler can't catch them being
    // swapped.
    std::vector<std::string> change_password(UserId user, std::string_view password_hash,
                                             std::string_view keep_hash) override;
    std::size_t purge_expired_sessions(std::int64_t now) override;
    std::vector<std::string> delete_account(UserId user, std::string_view name_key,
                                            std::int64_t reserved_until,
                                            std::string_view deleted_at) override;
    std::vector<std::pair<UserId, std::string>> deletions_to_apply() override;
    std::optional<PlayerData> player_data(UserId user, std::int64_t now,
                                          std::string_view current_hash) override;
    void add_password_reset(UserId user, std::string_view token_hash,
                            std::int64_t expires_at) override;
    // A present but empty list is still distinct from an empty optional, so callers must not judge
    // the result by the list's size alone.
    std::optional<std::vector<std::string>> reset_password(std::string_view token_hash,
                                                           std::int64_t now,
                                                           std::string_view password_hash) override;
    std::size_t purge_expired_password_resets(std::int64_t now) override;
    std::optional<KeptRun> kept_run(std::string_view run_id) override;
    std::vector<KeptRun> kept_runs(UserId user) override;
    std::vector<KeptRun> review_queue() override;
    ModerationOutcome decide_run(std::string_view run_id, RunAction action,
                                 const Acting& acting) override;
    ModerationOutcome moderate_player(UserId user, PlayerAction action,
                                      const Acting& acting) override;
    std::vector<ModerationRecord> moderation_log(std::string_view since) override;
    std::int64_t last_moderation() override;
    // Takes the integer type that last_moderation returns, whereas moderation_log takes its
    // starting point as text.
    std::vector<std::pair<std::int64_t, std::string>> moderated_since(std::int64_t number) override;
    // An absent score is distinct from a score of 0; reading the result with value_or(0) would
    // merge the two.
    std::optional<std::uint32_t> board_score(std::string_view username) override;
    std::optional<std::uint32_t> board_week_score(std::string_view username,
                                                  std::int64_t week) override;
    void ping() override;
    std::vector<NameCollision> username_collisions() override;

  private:
    // One statement on its own (no transaction around it).
    Rows read(Statement statement, std::initializer_list<Parameter> parameters);
    // The parameter list's backing array lasts only until the calling expression ends, so it must
    // be used during the call and not kept. Two calls in a row are not atomic: if the second
    // fails, the first stays in effect.
    Rows write(Statement statement, std::initializer_list<Parameter> parameters);

    // Sole owner of the database, which is destroyed with the store; holding it this way also
    // makes the store impossible to copy.
    std::unique_ptr<Database> database_;
};

}  // namespace hexbuster::storage
