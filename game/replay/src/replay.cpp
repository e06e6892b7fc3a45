/*
 * Plays a recording through the game without picture or sound and reports the outcome, or the
 * reason for refusing it. run checks the recording, builds the app from its seed, then hands one
 * frame after another from the reader to play_frame, with limits on frames, steps and CPU time
 * checked along the way. The answers for prefix lengths, achievements and human signals are
 * gathered in the same loop. The two public functions turn exceptions into refusals, so a caller
 * has one kind of failure to handle.
 */
#include "replay/replay.hpp"

#include <time.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <numeric>

#include "engine/app.hpp"
#include "human_signal_meter.hpp"
#include "replay/recorder.hpp"
#include "replay/recording.hpp"
#include "replay_platform.hpp"

namespace hexbuster::replay {
namespace {

/// A screen faster than 480 Hz is not a screen: frames beyond 8 per fixed step are refused, so a
/// recording of empty frames cannot buy CPU time with few bytes.
constexpr std::uint64_t max_frames_per_step = 8;
/// Frames between two looks at the CPU clock (a look is a system call).
constexpr std::uint64_t cpu_check_every = 64;

// Counts the calling thread alone, so time spent waiting or used by other threads does not go
// against the limit.
std::chrono::nanoseconds thread_cpu_time() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::variant<RecordingReader, Refusal> open_checked(std::span<const std::uint8_t> recording,
                                                    std::size_t max_bytes) {
    // Checked before opening, which runs the checksum over the whole recording.
    if (recording.size() > max_bytes)
        return Refusal{"the recording is larger than the limit of " + std::to_string(max_bytes) +
                       " bytes"};
    auto opened = RecordingReader::open(recording);
    if (auto* reason = std::get_if<std::string>(&opened)) return Refusal{std::move(*reason)};
    return std::get<RecordingReader>(std::move(opened));
}

/// Answers the asked prefix lengths as the reader passes frame boundaries: the asked lengths are
/// visited in increasing order, whatever order they were asked in.
class PrefixSteps {
  public:
    explicit PrefixSteps(const std::vector<std::size_t>& lengths)
        : lengths_(lengths), order_(lengths.size()), steps_(lengths.size()) {
        // Sorts indices instead of the lengths, so that steps_ keeps the order of asking. Lengths
        // {50, 30, 30} give the order {1, 2, 0}, and both 30s are answered at the same boundary.
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::size_t a, std::size_t b) { return lengths_[a] < lengths_[b]; });
    }

    /// The reader is at `boundary` (or between frames of a run, when nothing) with `steps` run.
    void reached(std::optional<std::size_t> boundary, std::uint64_t steps) {
        if (!boundary) return;
        // Lengths passed by without a boundary on them stay unanswered.
        for (; next_ < order_.size() && lengths_[order_[next_]] <= *boundary; ++next_)
            if (lengths_[order_[next_]] == *boundary) steps_[order_[next_]] = steps;
    }

    // Gives the answers away, so it is to be called once, after the last reached. A length that
    // met no boundary has no value.
    std::vector<std::optional<std::uint64_t>> take() { return std::move(steps_); }

  private:
    // The caller's list, not a copy: it must outlive this object and stay unchanged.
    const std::vector<std::size_t>& lengths_;
    std::vector<std::size_t> order_;
    std::size_t next_ = 0;
    std::vector<std::optional<std::uint64_t>> steps_;
};

std::variant<Outcome, Refusal> run(std::span<const std::uint8_t> recording, const Limits& limits,
                                   const Observations& observations) {
    auto opened = open_checked(recording, limits.max_recording_bytes);
    if (auto* refusal = std::get_if<Refusal>(&opened)) return std::move(*refusal);
    RecordingReader& reader = std::get<RecordingReader>(opened);
    // Settled before the game is built: under other rules the same keys could lead to another
    // outcome.
    if (identity_hex(reader.header().rules_identity) != rules_identity())
        return Refusal{"the recording was made by other rules of the game (" +
                       identity_hex(reader.header().rules_identity) + ", this server plays " +
                       std::string(rules_identity()) + ")"};

    const auto started = thread_cpu_time();
    auto platform = std::make_unique<ReplayPlatform>();
    // Taken before the platform moves into the app. The object itself stays in place, so the
    // reference holds for as long as the app keeps it.
    const ReplayPlatform& results = *platform;
    engine::App app(std::move(platform), reader.header().seed);
    build_game(app);
    app.startup();

    PrefixSteps prefixes(observations.prefix_lengths);
    std::vector<std::uint64_t> achievement_steps(results.achievements().size(), 0);
    std::unique_ptr<HumanSignalMeter> meter;
    if (observations.human_signals) meter = std::make_unique<HumanSignalMeter>();

    // One step's worth of frames is added on top, so a limit of 1000 steps allows 8008 frames.
    const std::uint64_t max_frames = limits.max_steps * max_frames_per_step + max_frames_per_step;
    Frame frame;
    for (std::uint64_t frames = 1;; ++frames) {
        // Asked before next, so the first pass answers for the bare header and the last one for
        // the complete frame data, each with the steps run up to there.
        prefixes.reached(reader.frame_boundary(), app.fixed_steps_run());
        const auto next = reader.next(frame);
        if (next == RecordingReader::Next::End) break;
        if (next == RecordingReader::Next::Malformed) return Refusal{reader.error()};
        // Tested only once a further frame has been read, so a recording that stops with the frame
        // that ended the game is accepted.
        if (app.exit_requested()) return Refusal{"the recording goes on after the game ended"};
        if (frames > max_frames)
            return Refusal{"the recording has more frames than " + std::to_string(max_frames)};
        const std::uint64_t steps_before = app.fixed_steps_run();
        // Must come before play_frame, which changes the world these keys are related to.
        if (meter) meter->keys(frame);
        play_frame(app, frame);
        // One frame can run several steps, so the count is compared after the frame and may
        // already be past the limit by more than one.
        if (app.fixed_steps_run() > limits.max_steps)
            return Refusal{"the recording plays longer than the limit of " +
                           std::to_string(limits.max_steps) + " steps"};
        if (meter && app.fixed_steps_run() != steps_before) meter->look(app.world());
        // resize fills only the new entries, so earlier achievements keep their step. If a frame
        // at step 500 takes the list from one to three, both new ones get 500.
        achievement_steps.resize(results.achievements().size(), app.fixed_steps_run());
        if (frames % cpu_check_every == 0 && thread_cpu_time() - started > limits.max_cpu_time)
            return Refusal{"the replay took more than the limit of " +
                           std::to_string(limits.max_cpu_time.count()) + " ms of CPU time"};
    }
    const auto score = results.final_score();
    // Without a reported end the first field is false and the score 0, which tells it apart from a
    // finished game with 0 points.
    return Outcome{score.has_value(),
                   score.value_or(0),
                   results.achievements(),
                   app.fixed_steps_run(),
                   std::move(achievement_steps),
                   prefixes.take(),
                   meter ? meter->signals() : HumanSignals{}};
}

}  // namespace

// Does not compare the rules identity, so the header of a recording made under other rules can be
// read too. The checksum still has to match.
std::variant<Header, Refusal> read_header(std::span<const std::uint8_t> recording) {
    try {
        auto opened = RecordingReader::open(recording);
        if (auto* reason = std::get_if<std::string>(&opened)) return Refusal{std::move(*reason)};
        const RecordingHeader& header = std::get<RecordingReader>(opened).header();
        return Header{header.format_version, identity_hex(header.rules_identity), header.seed};
    } catch (const std::exception& error) {
        return Refusal{std::string("the recording could not be read: ") + error.what()};
    }
}

std::variant<Outcome, Refusal> replay(std::span<const std::uint8_t> recording, const Limits& limits,
                                      const Observations& observations) {
    // bad_alloc is a std::exception as well, so its handler has to stand first to give its own
    // message.
    try {
        return run(recording, limits, observations);
    } catch (const std::bad_alloc&) {
        return Refusal{"the replay ran out of memory"};
    } catch (const std::exception& error) {
        return Refusal{std::string("the replay failed: ") + error.what()};
    } catch (...) {
        return Refusal{"the replay failed"};
    }
}

}  // namespace hexbuster::replay
