/*
 * Opens runs for signed-in players and judges what they later claim about them. A run starts with
 * a ticket holding an id and a seed; checkpoints note the length and hash of the recording during
 * play; a final post brings the recording itself. Cheap checks come first, then a replay, whose
 * callback gives the answer on the replay pool after the handler has returned. A handler that has
 * refused or queued a replay must therefore not answer again. For scores, the store is written
 * before the in-memory boards and shares move.
 */
#include "api/run_handlers.hpp"

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "accounts/account_rules.hpp"
#include "achievements/achievement_ids.hpp"
#include "api/failure_answers.hpp"
#include "api/held_reasons.hpp"
#include "api/json_body.hpp"
#include "api/request_target.hpp"
#include "api/responses.hpp"
#include "api/run_measures.hpp"
#include "api/session_guard.hpp"
#include "clock/utc_clock.hpp"
#include "clock/utc_week.hpp"
#include "runs/checkpoints.hpp"
#include "runs/real_time.hpp"
#include "runs/recording_bytes.hpp"
#include "runs/run_checks.hpp"
#include "runs/run_ticket.hpp"
#include "runs/run_verdict.hpp"

namespace hexbuster::api {
namespace {

// Room for the JSON around the recording: the keys and a run id.
constexpr std::uint64_t proof_envelope_bytes = 1024;

http::Response unprocessable(std::string_view reason) {
    return error_response(http::Status::unprocessable_entity, reason);
}

// Sends the refusal a step of a handler answered with; true when there was one.
template <typename Step>
bool refused(Step& step, const http::Respond& respond) {
    // Works on a variant that has http::Response as one alternative. The refusal is moved out, so
    // on true the caller must return without reading the step again.
    auto* refusal = std::get_if<http::Response>(&step);
    if (refusal == nullptr) return false;
    respond(std::move(*refusal));
    return true;
}

// A post whose sender may write to the user's records and whose ticket holds.
struct TicketedPost {
    storage::SessionOwner owner;
    RunProof proof;
    // The run as it was stored when the post was read. Another post may spend it during the
    // replay, which verified_score_answer allows for.
    storage::RunRecord run;
    std::int64_t arrived_at_ms = 0;  // when the post came in, for the real-time rule
};

// Turns a body into a TicketedPost: 400 when it cannot be read as a proof, 422 when the ticket
// does not hold for this owner at this moment.
std::variant<TicketedPost, http::Response> read_ticketed_post(Service& service,
                                                              const http::Request& request,
                                                              storage::SessionOwner owner,
                                                              std::int64_t arrived_at_ms) {
    auto read = read_run_proof(request.body);
    if (auto* problem = std::get_if<std::string>(&read))
        return error_response(http::Status::bad_request, *problem);
    auto proof = std::get<RunProof>(std::move(read));
    auto run = service.store.find_run(proof.run_id);
    // ticket_problem receives the optional itself and must report an absent run, because *run is
    // dereferenced below once it finds no problem.
    if (auto problem = runs::ticket_problem(run, owner.id, clock::unix_seconds()))
        return unprocessable(*problem);
    return TicketedPost{std::move(owner), std::move(proof), std::move(*run), arrived_at_ms};
}

// The recording's bytes once it is readable, made by these rules and from the ticket's seed.
std::variant<std::vector<std::uint8_t>, http::Response> checked_recording(
    Service& service, const TicketedPost& post) {
    // A proof may come without a recording, which is enough for first_game; the posts that reach
    // this point need one.
    if (!post.proof.recording)
        return error_response(http::Status::bad_request, "recording must be a string");
    auto bytes = runs::decode_recording(*post.proof.recording,
                                        service.replayer.limits().max_recording_bytes);
    if (!bytes) {
        return unprocessable("the recording is not base64 or is longer than " +
                             std::to_string(service.replayer.limits().max_recording_bytes) +
                             " bytes");
    }
    // The header is judged without a replay, so a recording with the wrong seed is refused before
    // it takes a place in the replay pool.
    const auto header = replay::read_header(*bytes);
    if (const auto* refusal = std::get_if<replay::Refusal>(&header))
        return unprocessable(refusal->reason);
    if (auto problem = runs::header_problem(std::get<replay::Header>(header), post.run.seed))
        return unprocessable(*problem);
    return std::move(*bytes);
}

// Replays on the replay pool and answers there with what `verdict` makes of the outcome; 503
// when the pool is full, 422 when the replay refuses the recording.
void replay_then(Service& service, std::vector<std::uint8_t> recording,
                 replay::Observations observations, const http::Respond& respond,
                 std::function<http::Response(const replay::Outcome&)> verdict) {
    // The callback may outlive the calling handler, so it owns respond and verdict. Whatever
    // verdict captures must live as long: copies, or the service itself.
    const bool queued = service.replayer.try_replay(
        std::move(recording), std::move(observations),
        [respond, verdict = std::move(verdict)](const runs::ReplayResult& result) {
            // The wrapper around the database task does not cover this thread, so a verdict that
            // throws, for instance on a store failure, needs one of its own.
            answer_failures(respond, [&] {
                if (const auto* refusal = std::get_if<replay::Refusal>(&result))
                    respond(unprocessable(refusal->reason));
                else
                    respond(verdict(std::get<replay::Outcome>(result)));
            });
        });
    // Answers only when the replay was not queued; a queued one is answered by the callback.
    if (!queued) respond(busy_response());
}

// Called directly for first_game and as the replay's verdict for other achievements, so it can run
// on either pool.
http::Response achievement_answer(Service& service, const TicketedPost& post, int achievement) {
    const auto recorded =
        service.store.record_run_achievement(post.owner.id, post.proof.run_id, achievement);
    if (!recorded) return unprocessable("unknown run: start a new game");
    // newly decides the status, repeated only the counting: a result with both set still answers
    // 201 but leaves the shares alone.
    if (!recorded->newly)
        return error_response(http::Status::conflict, "achievement already earned");
    // A repeat (the page posts an achievement each time the game reaches it) counts nothing again.
    // A hidden player's achievements are out of the shares.
    if (!recorded->repeated && recorded->on_the_boards)
        service.achievement_stats.achievement_earned(achievement);
    return json_response(http::Status::created, {{"id", achievement}});
}

// Used for a first scoring and for its repeat, so both answers have the same form. A run gets here
// only once its score has been accepted, hence the constant "verified".
http::Response score_answer(std::uint32_t top_score, const std::vector<storage::HeldReason>& held) {
    return json_response(
        http::Status::ok,
        {{"topScore", top_score}, {"verified", true}, {"held", held_reasons_json(held)}});
}

// A spent run answers its first answer again when the post repeats it exactly.
http::Response spent_answer(const storage::SpentRun& spent, std::uint32_t score,
                            const std::string& digest) {
    // Both must match: the same recording with another score is refused, and so is the same score
    // with another recording. The top score and held reasons sent back are those stored with the
    // spent run.
    if (spent.score != score || spent.recording_digest != digest)
        return unprocessable("this run has already been scored");
    return score_answer(spent.top_score, spent.held);
}

// The shares move with this server's own writes at once (other servers' come with the reload).
void share_moves(Service& service, const storage::RunSpent& spent) {
    // Held and released achievements move the counts in opposite directions: a released one is
    // counted through the same call as a newly earned one.
    for (const int achievement : spent.achievements_held)
        service.achievement_stats.achievement_held(achievement);
    for (const int achievement : spent.achievements_released)
        service.achievement_stats.achievement_earned(achievement);
}

http::Response verified_score_answer(Service& service, const TicketedPost& post,
                                     std::uint32_t score,
                                     const std::vector<std::uint8_t>& recording,
                                     const std::string& digest, runs::AcceptedRun accepted) {
    // The values are positional and must follow the member order of VerifiedRun; the rules
    // identity and the digest are both strings, so a swap would still compile. The week comes from
    // the arrival time, so a post that arrives just before the week turns belongs to the old week
    // even if its replay ends in the new one.
    const storage::VerifiedRun verified{post.proof.run_id,
                                        post.run.seed,
                                        std::string(replay::rules_identity()),
                                        score,
                                        clock::utc_timestamp(),
                                        runs::encode_recording(recording),
                                        digest,
                                        post.run.issued_at,
                                        accepted.game_ms,
                                        std::move(accepted.held),
                                        pace_json(accepted.pace),
                                        signals_json(accepted.signals),
                                        runs::random_token(),
                                        clock::week_start(post.arrived_at_ms / 1000)};
    // The store has the final word on overlap and on double spending, since the checks made before
    // the replay may be out of date by now. Nothing in memory changes until it reports RunSpent.
    const auto outcome =
        service.store.spend_run(post.owner.id, verified, runs::overlap_tolerance_ms);
    if (std::holds_alternative<storage::RunOverlaps>(outcome))
        return unprocessable("another game of yours was being played at the same time as this one");
    if (std::holds_alternative<storage::RunAlreadySpent>(outcome)) {
        // Spent meanwhile by a post of its own (a retry racing the first): answer as it did.
        const auto run = service.store.find_run(post.proof.run_id);
        // Judged on a fresh read, as post.run dates from before the replay and still shows the run
        // unspent.
        if (!run || !run->spent) return unprocessable("unknown run: start a new game");
        return spent_answer(*run->spent, score, digest);
    }
    const auto& spent = std::get<storage::RunSpent>(outcome);
    // A run with held reasons is spent and stored, but moves no board in memory; the same goes for
    // a player who is not on the boards.
    if (verified.held.empty() && spent.on_the_boards) {
        service.leaderboard.top_score_reached(spent.top_score);
        service.ranks.score_reached(post.owner.username, spent.top_score);
        service.week_board.score_reached(verified.week, post.owner.username, spent.week_score);
        service.past_weeks.changed(verified.week);
    }
    // This does not depend on verified.held: even a run kept from the boards may move the shares,
    // provided the player is on the boards.
    if (spent.on_the_boards) share_moves(service, spent);
    return score_answer(spent.top_score, verified.held);
}

}  // namespace

std::uint64_t run_post_body_limit(const Service& service) {
    // Base64 writes each group of 3 bytes, the last one rounded up, as 4 characters. For 10 bytes
    // that is (10 + 2) / 3 = 4 groups, so 16 characters, and 1040 with the envelope. The division
    // must come before the multiplication for the rounding to work.
    return (service.replayer.limits().max_recording_bytes + 2) / 3 * 4 + proof_envelope_bytes;
}

void take_run_ticket(Service& service, const http::Request& request, const PathParameters& path,
                     http::Respond respond) {
    auto authorized = authorize(service, request, path[0]);
    if (refused(authorized, respond)) return;
    // The ticket is made before the store is asked. If open_run returns a wait, its id and seed
    // are dropped and never reach the client.
    const auto ticket = runs::new_ticket(clock::unix_seconds());
    if (const auto wait =
            service.store.open_run(std::get<storage::SessionOwner>(authorized).id, ticket,
                                   runs::max_open_tickets, runs::ticket_rate)) {
        respond(throttled_response(std::chrono::seconds(*wait),
                                   "too many games started in a minute: wait a little"));
        return;
    }
    // The seed travels as a string, because a JSON reader that keeps numbers as doubles is exact
    // only up to 2^53.
    respond(json_response(http::Status::created,
                          {{"run", ticket.run_id}, {"seed", std::to_string(ticket.seed)}}));
}

void record_achievement(Service& service, const http::Request& request, const PathParameters& path,
                        http::Respond respond) {
    // Taken before the session check and the store lookups, so the time they need is not added to
    // the time the game seems to have lasted.
    const auto arrived_at_ms = clock::unix_millis();
    auto authorized = authorize(service, request, path[0]);
    if (refused(authorized, respond)) return;
    const auto id = parse_decimal(path[1], achievements::count);
    // parse_decimal sets only the upper bound and lets 0 through, so is_id decides whether the
    // number is an achievement. The bound also keeps the cast to int below in range.
    if (!id || !achievements::is_id(*id)) {
        respond(error_response(http::Status::bad_request, "achievement id must be 1 to " +
                                                              std::to_string(achievements::count)));
        return;
    }
    const auto achievement = static_cast<int>(*id);
    auto ticketed = read_ticketed_post(
        service, request, std::get<storage::SessionOwner>(std::move(authorized)), arrived_at_ms);
    if (refused(ticketed, respond)) return;
    auto post = std::get<TicketedPost>(std::move(ticketed));
    // Every game posts first_game as it starts: the user's own valid ticket is proof enough.
    if (achievement == achievements::first_game) {
        respond(achievement_answer(service, post, achievement));
        return;
    }
    auto recording = checked_recording(service, post);
    if (refused(recording, respond)) return;
    // An achievement post is judged by its real time alone: the run's score post weighs the signs
    // of a person over the whole game.
    replay::Observations no_signals{.prefix_lengths = {}, .human_signals = false};
    // post is captured by value because this frame may be gone when the replay ends. The
    // achievement is stored only after achievement_problem has found nothing, and the run does not
    // pass through spend_run.
    replay_then(service, std::get<std::vector<std::uint8_t>>(std::move(recording)),
                std::move(no_signals), respond,
                [&service, post, achievement](const replay::Outcome& outcome) {
                    if (auto problem = runs::achievement_problem(
                            outcome, achievement, post.run.issued_at, post.arrived_at_ms))
                        return unprocessable(*problem);
                    return achievement_answer(service, post, achievement);
                });
}

void record_score(Service& service, const http::Request& request, const PathParameters& path,
                  http::Respond respond) {
    const auto arrived_at_ms = clock::unix_millis();
    auto authorized = authorize(service, request, path[0]);
    if (refused(authorized, respond)) return;
    // The bound is the largest 32-bit value, so 4294967296 is refused here and the cast below
    // cannot cut a score short.
    const auto parsed = parse_decimal(path[1], std::numeric_limits<std::uint32_t>::max());
    if (!parsed) {
        respond(error_response(http::Status::bad_request,
                               "score must be a whole number from 0 to 4294967295"));
        return;
    }
    const auto score = static_cast<std::uint32_t>(*parsed);
    auto ticketed = read_ticketed_post(
        service, request, std::get<storage::SessionOwner>(std::move(authorized)), arrived_at_ms);
    if (refused(ticketed, respond)) return;
    auto post = std::get<TicketedPost>(std::move(ticketed));
    auto checked = checked_recording(service, post);
    if (refused(checked, respond)) return;
    auto recording = std::get<std::vector<std::uint8_t>>(std::move(checked));
    auto digest = runs::recording_digest(recording);
    // A retry is answered from the stored result, with no second replay. It still has to pass
    // checked_recording first, since the digest is taken over the decoded bytes.
    if (post.run.spent) {
        respond(spent_answer(*post.run.spent, score, digest));
        return;
    }
    // The recording must hold what the page vouched for while playing; checked before the
    // replay, which then tells the game time at each checkpoint.
    auto checkpoints = service.store.checkpoints(post.proof.run_id);
    if (runs::first_unmatched_checkpoint(recording, checkpoints)) {
        respond(unprocessable(runs::unmatched_checkpoint_reason));
        return;
    }
    // Must be built before the callback below, which moves checkpoints into itself.
    auto observations = runs::observations_of(checkpoints);
    // The recording is copied, not moved: the replay takes one copy, and the callback keeps
    // another to encode and store if the score is accepted.
    replay_then(service, recording, std::move(observations), respond,
                [&service, post, score, recording, digest = std::move(digest),
                 checkpoints = std::move(checkpoints)](const replay::Outcome& outcome) {
                    // The claimed score is the one that gets stored, so judge_score must refuse a
                    // claim that the outcome does not bear out. Its verdict is either the reason
                    // as a string or an AcceptedRun with the game time, held reasons, pace and
                    // signals.
                    auto verdict = runs::judge_score(outcome, score, post.run.issued_at,
                                                     checkpoints, post.arrived_at_ms);
                    if (const auto* refusal = std::get_if<std::string>(&verdict))
                        return unprocessable(*refusal);
                    return verified_score_answer(service, post, score, recording, digest,
                                                 std::get<runs::AcceptedRun>(std::move(verdict)));
                });
}

void record_checkpoint(Service& service, const http::Request& request, const PathParameters& path,
                       http::Respond respond) {
    const auto arrived_at_ms = clock::unix_millis();
    auto authorized = authorize(service, request, path[0]);
    if (refused(authorized, respond)) return;
    // The recording limit is passed along to bound the claimed length: a checkpoint beyond it
    // could not belong to a recording that the score post accepts.
    auto read = read_checkpoint(request.body, service.replayer.limits().max_recording_bytes);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        respond(error_response(http::Status::bad_request, *problem));
        return;
    }
    auto form = std::get<CheckpointForm>(std::move(read));
    // The owner's id goes with the run id from the path, so the store can answer unknown_run for a
    // run that belongs to someone else.
    const auto answer = service.store.add_checkpoint(
        std::get<storage::SessionOwner>(authorized).id, path[1],
        {form.length, std::move(form.sha256), arrived_at_ms}, runs::checkpoint_bounds);
    // Rounded up, so the client does not come back too early: 4001 ms becomes 5 s, where rounding
    // down would give 4 s. A result of 0 is raised to 1 s by throttled_response.
    const auto wait =
        std::chrono::ceil<std::chrono::seconds>(std::chrono::milliseconds(answer.retry_after_ms));
    switch (answer.verdict) {
        case storage::CheckpointVerdict::kept: {
            http::Response kept;
            kept.status = http::Status::no_content;
            respond(std::move(kept));
            return;
        }
        case storage::CheckpointVerdict::unknown_run:
            respond(error_response(http::Status::not_found, "unknown run"));
            return;
        case storage::CheckpointVerdict::closed_run:
            respond(unprocessable("this run has been scored or has expired"));
            return;
        case storage::CheckpointVerdict::not_longer:
            respond(error_response(http::Status::conflict,
                                   "a checkpoint must be longer than the run's previous one"));
            return;
        case storage::CheckpointVerdict::too_soon:
            respond(throttled_response(
                wait, "one checkpoint every " +
                          std::to_string(runs::checkpoint_bounds.min_interval_ms / 1000) +
                          " s at most"));
            return;
        case storage::CheckpointVerdict::too_many:
            respond(throttled_response(wait, "this run has as many checkpoints as a run may have"));
            return;
    }
}

}  // namespace hexbuster::api
