// A recorded game replays natively to what the player saw: the same end, score and achievements,
// whether it was recorded natively or by the game module in WebAssembly; a recording that is
// damaged, foreign or over a limit is refused with a reason.
#include "replay/replay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game_testing/recorded_game.hpp"
#include "gameplay_fixture.hpp"
#include "replay/recorder.hpp"
#include "replay/recording.hpp"
#include "sim_process.hpp"
#include "test_paths.hpp"

namespace {

using hexbuster::replay::Frame;
using hexbuster::replay::Limits;
using hexbuster::replay::Observations;
using hexbuster::replay::Outcome;
using hexbuster::replay::RecordingReader;
using hexbuster::replay::RecordingWriter;
using hexbuster::replay::Refusal;
using Bytes = std::vector<std::uint8_t>;

// Limits that the whole game stays within: 16 MiB, two hours of steps and five minutes of CPU
// time. The refusal cases below tighten one of them and keep the other two.
constexpr Limits generous{std::size_t{16} << 20, hexbuster::replay::two_hours_of_steps,
                          std::chrono::minutes(5)};
/// At most half an hour of play at 60 Hz: the games below end well before.
constexpr std::uint64_t frame_cap = 30 * 60 * 60;

const game_testing::PlayedGame& ended_game() {
    static const game_testing::PlayedGame game = game_testing::play(2026, frame_cap);
    return game;
}

/// The replay's outcome; a refusal fails the test and gives an outcome that ended nothing, so the
/// test's own checks report what differs instead of a thrown std::bad_variant_access.
Outcome replayed(const Bytes& recording, const Limits& limits = generous,
                 const Observations& observations = {}) {
    auto result = hexbuster::replay::replay(recording, limits, observations);
    if (auto* refusal = std::get_if<Refusal>(&result)) {
        ADD_FAILURE() << refusal->reason;
        return Outcome{};
    }
    return std::get<Outcome>(result);
}

// The opposite of replayed(): an accepted recording gives an empty string, which cannot contain an
// expected reason.
std::string refusal_of(const Bytes& recording, const Limits& limits = generous) {
    auto result = hexbuster::replay::replay(recording, limits);
    return std::holds_alternative<Refusal>(result) ? std::get<Refusal>(result).reason : "";
}

/// The recording's frames re-encoded: the first `keep` of them, then `more` extra empty frames of
/// one step each, under `identity` (this build's unless given).
Bytes reencoded(const Bytes& recording, std::size_t keep, std::size_t more = 0,
                std::optional<hexbuster::replay::Identity> identity = std::nullopt) {
    // Needs a recording that opens; for a refused one std::get throws.
    auto reader = std::get<RecordingReader>(RecordingReader::open(recording));
    RecordingWriter writer(identity.value_or(reader.header().rules_identity), reader.header().seed);
    Frame frame;
    // The count is tested before next() is called, so no frame past the kept ones is read. With
    // SIZE_MAX the loop runs until the reader has no further frame.
    for (std::size_t i = 0; i < keep && reader.next(frame) == RecordingReader::Next::Frame; ++i)
        writer.add_frame(frame.delta_nanos, frame.keys());
    for (std::size_t i = 0; i < more; ++i) writer.add_frame(16'666'667, {});
    // The writer makes a new checksum, so a changed identity or frame list is judged for itself
    // and not as damage.
    return writer.bytes();
}

// Counts by decoding, and stops at the end or at the first malformed frame alike.
std::size_t frame_count(const Bytes& recording) {
    auto reader = std::get<RecordingReader>(RecordingReader::open(recording));
    Frame frame;
    std::size_t frames = 0;
    while (reader.next(frame) == RecordingReader::Next::Frame) ++frames;
    return frames;
}

TEST(Replay, AScriptedGameReplaysToItsScoreAndAchievements) {
    const auto& game = ended_game();
    ASSERT_TRUE(game.ended) << "the scripted player must lose within the frame cap";
    // The comparison only means something if the game really played.
    ASSERT_GT(game.score, 50u);
    // One achievement is posted as soon as the game starts, so more than one shows that something
    // was earned in play.
    ASSERT_GT(game.achievements.size(), 1u);

    const Outcome outcome = replayed(game.recording);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.final_score, game.score);
    EXPECT_EQ(outcome.achievements, game.achievements);
    // Equal steps show that the replay divided the frame times in the same way, which an equal
    // score alone would not prove.
    EXPECT_EQ(outcome.fixed_steps, game.steps);
}

/// The recording's first `length` bytes (header included) with a checksum of their own: the
/// recording of the frames a settled prefix holds.
Bytes prefix_of(const Bytes& recording, std::size_t length) {
    Bytes prefix(recording.begin(), recording.begin() + static_cast<std::ptrdiff_t>(length));
    const std::uint32_t crc = hexbuster::replay::crc32(prefix);
    for (int i = 0; i < 4; ++i) prefix.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return prefix;
}

/// Every frame boundary of the recording, in order.
std::vector<std::size_t> frame_boundaries(const Bytes& recording) {
    auto reader = std::get<RecordingReader>(RecordingReader::open(recording));
    std::vector<std::size_t> boundaries;
    Frame frame;
    do {
        if (const auto boundary = reader.frame_boundary()) boundaries.push_back(*boundary);
    } while (reader.next(frame) == RecordingReader::Next::Frame);
    return boundaries;
}

TEST(Replay, TellsTheStepsAtEachCheckpoint) {
    const auto& game = ended_game();
    // Minutes of play: a checkpoint every 10 s of game time, each a whole 10 s (600 steps) on from
    // the one before, give or take the frames of a run still open at either.
    ASSERT_GT(game.checkpoints.size(), 10u);
    for (std::size_t i = 1; i < game.checkpoints.size(); ++i)
        EXPECT_NEAR(static_cast<double>(game.checkpoints[i].steps - game.checkpoints[i - 1].steps),
                    600, 30);
    Observations asked;
    for (const auto& checkpoint : game.checkpoints)
        asked.prefix_lengths.push_back(checkpoint.length);

    const Outcome outcome = replayed(game.recording, generous, asked);
    ASSERT_EQ(outcome.steps_at_prefixes.size(), game.checkpoints.size());
    for (std::size_t i = 0; i < game.checkpoints.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outcome.steps_at_prefixes[i], game.checkpoints[i].steps);
        // The prefix replayed on its own runs those steps.
        EXPECT_EQ(replayed(prefix_of(game.recording, game.checkpoints[i].length)).fixed_steps,
                  game.checkpoints[i].steps);
    }
}

TEST(Replay, StampsEachAchievementWithTheStepsRunByTheEndOfTheFrameThatPostedIt) {
    const Bytes& recording = ended_game().recording;
    Observations every_boundary{frame_boundaries(recording)};
    const Outcome outcome = replayed(recording, generous, every_boundary);
    ASSERT_EQ(outcome.achievement_steps.size(), outcome.achievements.size());
    ASSERT_GT(outcome.achievements.size(), 2u);
    EXPECT_EQ(outcome.achievement_steps.front(), 0u);  // posted as the game starts
    // Around each later one: the prefix that ends with fewer steps has not posted it, the one that
    // ends with as many has (uneven frames start a token nearly every frame, so both lie within a
    // frame or two of the one that posted it).
    const auto& steps = outcome.steps_at_prefixes;
    for (std::size_t i = 1; i < outcome.achievements.size(); ++i) {
        SCOPED_TRACE(i);
        const std::uint64_t stamp = outcome.achievement_steps[i];
        const auto after = static_cast<std::size_t>(
            std::find_if(steps.begin(), steps.end(), [&](auto at) { return *at >= stamp; }) -
            steps.begin());
        ASSERT_GT(after, 0u);
        ASSERT_LT(after, steps.size());
        EXPECT_LE(replayed(prefix_of(recording, every_boundary.prefix_lengths[after - 1]))
                      .achievements.size(),
                  i);
        EXPECT_GT(replayed(prefix_of(recording, every_boundary.prefix_lengths[after]))
                      .achievements.size(),
                  i);
    }
}

TEST(Replay, APrefixLengthOffTheFrameBoundariesIsNotAnswered) {
    const Bytes& recording = ended_game().recording;
    const std::size_t frames_end = recording.size() - 4;
    // A length inside a token: the boundaries the reader passes skip it.
    const std::vector<std::size_t> boundaries = frame_boundaries(recording);
    std::size_t inside = hexbuster::replay::header_size;
    while (std::find(boundaries.begin(), boundaries.end(), inside) != boundaries.end()) ++inside;
    ASSERT_LT(inside, frames_end);

    // Asked out of order, answered in the order asked.
    const Observations asked{{frames_end, inside, 0, hexbuster::replay::header_size - 1,
                              recording.size(), hexbuster::replay::header_size,
                              recording.size() + 1000, inside, frames_end}};
    const Outcome outcome = replayed(recording, generous, asked);
    const std::uint64_t all = outcome.fixed_steps;
    using Steps = std::optional<std::uint64_t>;
    EXPECT_EQ(outcome.steps_at_prefixes, (std::vector<Steps>{all, {}, {}, {}, {}, 0, {}, {}, all}));
}

TEST(Replay, AGameOnAnotherThreadDoesNotTakeOverThisThreadsBridge) {
    // A server replays on a pool of threads: a game started on one thread must not receive the
    // achievements and scores of a game running on another.
    auto platform = std::make_unique<engine::HeadlessPlatform>();
    // The app takes over the platform, but the object stays where it is, so this reference holds
    // for as long as the app lives.
    const engine::HeadlessPlatform& here = *platform;
    engine::App app(std::move(platform), 1);
    std::unique_ptr<engine::App> elsewhere;
    // The other app is created last and kept alive after its thread has ended. If the bridge went
    // to the newest app of the whole process, the post below would land there.
    std::thread([&] {
        elsewhere = std::make_unique<engine::App>(std::make_unique<engine::HeadlessPlatform>(), 2);
        engine::bridge::post_achievement(elsewhere->world(), 3);
    }).join();
    engine::bridge::post_achievement(app.world(), 7);
    // Exactly one call may have arrived, and the next line tells which: 7 is this thread's own, 3
    // would be the other's. The stop also guards the index.
    ASSERT_EQ(here.bridge_calls().size(), 1u);
    EXPECT_EQ(here.bridge_calls()[0].arg, 7u);
}

TEST(Replay, AGameCutShortHasNotEndedAndPostedTheAchievementsSoFar) {
    const auto& game = ended_game();
    // Eight frames of the uneven screen take 123.5 ms, so 600 frames are 75 such rounds or about
    // 9.3 seconds of play, too short for this game to end.
    const Outcome outcome = replayed(reencoded(game.recording, 600));
    EXPECT_FALSE(outcome.ended);
    ASSERT_FALSE(outcome.achievements.empty());
    EXPECT_EQ(outcome.achievements.front(), 1);  // posted when the game starts
}

// Reads the header without replaying the game; the seed must be the one given to play() in
// ended_game().
TEST(Replay, TheHeaderNamesSeedRulesAndVersion) {
    const auto header = hexbuster::replay::read_header(ended_game().recording);
    ASSERT_TRUE(std::holds_alternative<hexbuster::replay::Header>(header));
    EXPECT_EQ(std::get<hexbuster::replay::Header>(header).seed, 2026u);
    EXPECT_EQ(std::get<hexbuster::replay::Header>(header).format_version, 1u);
    EXPECT_EQ(std::get<hexbuster::replay::Header>(header).rules_identity,
              hexbuster::replay::rules_identity());
}

// The recording is given as a function, so the game is played when a case runs and not while the
// cases are being registered. Lambdas without captures convert to this pointer.
struct RefusedCase {
    const char* name;
    Bytes (*recording)();
    Limits limits;
    const char* reason;
};

// Keeps GoogleTest from printing the raw bytes of the struct in its messages.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class Refused : public testing::TestWithParam<RefusedCase> {};

// Makes the recording, replays it under the case's limits and looks for the fragment in the
// reason.
TEST_P(Refused, WithAReason) {
    const std::string reason = refusal_of(GetParam().recording(), GetParam().limits);
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << "refusal: " << reason;
}

// Returns a copy, so a case can change its bytes without touching the shared game.
Bytes whole() {
    return ended_game().recording;
}

// Cases that change frames or identity go through reencoded() and so carry a correct checksum;
// only then can the later checks be reached. The limit cases use the unchanged game and shrink a
// single limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    testing::Values(
        RefusedCase{"AFlippedByte",
                    [] {
                        Bytes bytes = whole();
                        // One bit in the middle is flipped and the checksum is left as it was, so
                        // the two no longer agree.
                        bytes[bytes.size() / 2] ^= 1;
                        return bytes;
                    },
                    generous, "checksum"},
        RefusedCase{"OtherRules",
                    [] { return reencoded(whole(), SIZE_MAX, 0, hexbuster::replay::Identity{}); },
                    generous, "other rules"},
        RefusedCase{"FramesAfterTheEnd", [] { return reencoded(whole(), SIZE_MAX, 1); }, generous,
                    "after the game ended"},
        RefusedCase{"LargerThanTheLimit", whole,
                    Limits{100, generous.max_steps, generous.max_cpu_time},
                    "larger than the limit of 100 bytes"},
        RefusedCase{"LongerThanTheStepLimit", whole,
                    Limits{generous.max_recording_bytes, 1000, generous.max_cpu_time},
                    "limit of 1000 steps"},
        RefusedCase{"EmptyFramesBeyondEightAStep",
                    [] {
                        // rules_identity() gives hex text while the writer takes bytes. With this
                        // build's own identity the recording passes the rules check and reaches
                        // the frame limit.
                        RecordingWriter writer(*hexbuster::replay::identity_from_hex(
                                                   hexbuster::replay::rules_identity()),
                                               1);
                        // Frames of zero length never add up to a step, so a step limit alone
                        // would not stop them. For 1000 steps the bound is 8008 frames, which is 8
                        // times 1001, and 100,000 frames go far past it.
                        for (int i = 0; i < 100'000; ++i) writer.add_frame(0, {});
                        return writer.bytes();
                    },
                    Limits{generous.max_recording_bytes, 1000, generous.max_cpu_time},
                    "more frames than 8008"},
        RefusedCase{
            "OverTheCpuTime", whole,
            Limits{generous.max_recording_bytes, generous.max_steps, std::chrono::milliseconds(0)},
            "CPU time"},
        RefusedCase{"NotARecording", [] { return Bytes(3, 0); }, generous, "shorter"}),
    gameplay::case_name);

// ---- the game module's recordings -----------------------------------------------------------

Bytes from_base64(const std::string& text) {
    // A character's position in this string is its 6-bit value.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Bytes bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const auto value = alphabet.find(c);
        if (value == std::string::npos) break;  // '=' padding ends the data
        // Old bits move up and finally out of the buffer. That does no harm, as at most the lowest
        // 12 are still needed.
        buffer = buffer << 6 | static_cast<std::uint32_t>(value);
        bits += 6;
        // A byte is taken as soon as 8 bits are waiting. For "TWFu" the count goes 6, 12, 10, 8
        // and three bytes come out; the first is (19 << 6 | 22) >> 4 = 77, the letter M.
        if (bits >= 8) {
            bits -= 8;
            // The cast keeps the low 8 bits and so cuts off those that were already written.
            bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    return bytes;
}

/// What the page saw of a game the module played and recorded in WebAssembly under Node (played
/// once); nothing, with the test failed, when the module is missing or the game did not run.
std::optional<nlohmann::json> module_game() {
    if (!std::filesystem::exists(test_paths::game_wasm)) {
        ADD_FAILURE() << test_paths::game_wasm
                      << " is missing: build the wasm preset first (scripts/build)";
        return std::nullopt;
    }
    static const sim_process::Result played = sim_process::run(
        {HEXBUSTER_NODE, std::string(test_paths::game_source_dir) + "/tests/node/play_recorded.mjs",
         test_paths::game_wasm, "77", std::to_string(frame_cap)});
    if (played.exit_code != 0) {
        ADD_FAILURE() << played.err;
        return std::nullopt;
    }
    return played.json();
}

TEST(Replay, AGameRecordedByTheModuleInWebAssemblyReplaysNativelyToTheSameEnd) {
    const auto played = module_game();
    ASSERT_TRUE(played);
    const nlohmann::json& page = *played;
    EXPECT_EQ(page["identity"].get<std::string>(), hexbuster::replay::rules_identity());
    ASSERT_TRUE(page["ended"].get<bool>()) << "the scripted player must lose within the cap";
    ASSERT_GT(page["score"].get<std::uint32_t>(), 50u);

    const Bytes recording = from_base64(page["recording"].get<std::string>());
    EXPECT_EQ(frame_count(recording), page["frames"].get<std::size_t>());
    const Outcome outcome = replayed(recording);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.final_score, page["score"].get<std::uint32_t>());
    EXPECT_EQ(outcome.achievements, page["achievements"].get<std::vector<int>>());
}

TEST(Replay, TheModulesSettledLengthsAreFrameBoundariesTheNativeReplayAgreesWith) {
    const auto played = module_game();
    ASSERT_TRUE(played);
    const nlohmann::json& page = *played;
    EXPECT_EQ(page["settledBeforeStart"].get<std::uint32_t>(), 0u);
    const Bytes recording = from_base64(page["recording"].get<std::string>());
    const auto& checkpoints = page["checkpoints"];
    ASSERT_GT(checkpoints.size(), 10u);
    Observations asked;
    for (const auto& checkpoint : checkpoints)
        asked.prefix_lengths.push_back(checkpoint["settled"].get<std::size_t>());

    const Outcome outcome = replayed(recording, generous, asked);
    ASSERT_EQ(outcome.steps_at_prefixes.size(), checkpoints.size());
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        SCOPED_TRACE(i);
        const auto settled = checkpoints[i]["settled"].get<std::size_t>();
        ASSERT_LE(settled, recording.size() - 4);
        // The settled bytes never changed after: the whole recording begins with them.
        EXPECT_EQ(hexbuster::replay::crc32({recording.data(), settled}),
                  checkpoints[i]["crc"].get<std::uint32_t>());
        ASSERT_TRUE(outcome.steps_at_prefixes[i].has_value())
            << "not a frame boundary: " << settled;
        // They hold the frames played by then but those of the latest token (one frame and a
        // run of at most 15), and replay on their own to the steps the whole replay answered.
        const Bytes prefix = prefix_of(recording, settled);
        const auto frames = checkpoints[i]["frames"].get<std::size_t>();
        EXPECT_LE(frame_count(prefix), frames);
        EXPECT_GE(frame_count(prefix) + 16, frames);
        EXPECT_EQ(replayed(prefix).fixed_steps, outcome.steps_at_prefixes[i]);
    }
}

// ---- watching in the module ------------------------------------------------------------------

struct WatchCase {
    // Used as the end of the test's name.
    const char* name;
    Bytes (*recording)();
    int started;  ///< hb_watch's answer
};

class WatchedInTheModule : public testing::TestWithParam<WatchCase> {};

// The other direction: the recording is made natively and played by the module, which must reach
// the same end.
TEST_P(WatchedInTheModule, PlaysTheRecordedGameOrRefusesIt) {
    const std::string wasm = test_paths::game_wasm;
    ASSERT_TRUE(std::filesystem::exists(wasm))
        << wasm << " is missing: build the wasm preset first (scripts/build)";
    const Bytes recording = GetParam().recording();
    // The bytes go to the script through a file, which has to exist until the process has
    // finished; the object lives to the end of the test.
    const sim_process::TempFile file(std::string(recording.begin(), recording.end()));
    const auto watched = sim_process::run(
        {HEXBUSTER_NODE, std::string(test_paths::game_source_dir) + "/tests/node/watch.mjs", wasm,
         file.path()});
    // The script must also exit with 0 for a recording that the module refuses; the refusal shows
    // only in the started value.
    ASSERT_EQ(watched.exit_code, 0) << watched.err;
    const auto page = watched.json();
    EXPECT_EQ(page["started"].get<int>(), GetParam().started);
    // For a refused recording no game may have begun, so not even the achievement posted at the
    // start appears. There is no result to compare after that.
    if (GetParam().started != 1) {
        EXPECT_TRUE(page["achievements"].empty());
        return;
    }
    // The natively played game, watched in WebAssembly with keys pressed all along.
    const auto& game = ended_game();
    // The comparison with ended_game() holds because the case that expects 1 uses that game's
    // recording unchanged.
    EXPECT_TRUE(page["ended"].get<bool>());
    EXPECT_EQ(page["score"].get<std::uint32_t>(), game.score);
    EXPECT_EQ(page["achievements"].get<std::vector<int>>(), game.achievements);
}

// The expected answers are 1 for a game that plays, 2 for an intact recording of other rules and 0
// for bytes that cannot be read as a recording.
INSTANTIATE_TEST_SUITE_P(
    Cases, WatchedInTheModule,
    testing::Values(
        WatchCase{"AWholeGame", whole, 1},
        WatchCase{"AFlippedByte",
                  [] {
                      Bytes bytes = whole();
                      bytes[bytes.size() / 2] ^= 1;
                      return bytes;
                  },
                  0},
        WatchCase{"OtherRules",
                  [] { return reencoded(whole(), SIZE_MAX, 0, hexbuster::replay::Identity{}); }, 2},
        WatchCase{"NotARecording", [] { return Bytes(10, 7); }, 0}),
    gameplay::case_name);

}  // namespace
