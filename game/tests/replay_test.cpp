// A recorded game replays natively to what the player saw: the same end, score and achievements,
// whether it was recorded natively or by the game module in WebAssembly; a recording that is
// damaged, foreign or over a limit is refused with a reason.
#include "replay/replay.hpp"

#include <gtest/gtest.h>

#include <filesystem>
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
using hexbuster::replay::Outcome;
using hexbuster::replay::RecordingReader;
using hexbuster::replay::RecordingWriter;
using hexbuster::replay::Refusal;
using Bytes = std::vector<std::uint8_t>;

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
Outcome replayed(const Bytes& recording, const Limits& limits = generous) {
    auto result = hexbuster::replay::replay(recording, limits);
    if (auto* refusal = std::get_if<Refusal>(&result)) {
        ADD_FAILURE() << refusal->reason;
        return Outcome{};
    }
    return std::get<Outcome>(result);
}

std::string refusal_of(const Bytes& recording, const Limits& limits = generous) {
    auto result = hexbuster::replay::replay(recording, limits);
    return std::holds_alternative<Refusal>(result) ? std::get<Refusal>(result).reason : "";
}

/// The recording's frames re-encoded: the first `keep` of them, then `more` extra empty frames of
/// one step each, under `identity` (this build's unless given).
Bytes reencoded(const Bytes& recording, std::size_t keep, std::size_t more = 0,
                std::optional<hexbuster::replay::Identity> identity = std::nullopt) {
    auto reader = std::get<RecordingReader>(RecordingReader::open(recording));
    RecordingWriter writer(identity.value_or(reader.header().rules_identity), reader.header().seed);
    Frame frame;
    for (std::size_t i = 0; i < keep && reader.next(frame) == RecordingReader::Next::Frame; ++i)
        writer.add_frame(frame.delta_nanos, frame.keys());
    for (std::size_t i = 0; i < more; ++i) writer.add_frame(16'666'667, {});
    return writer.bytes();
}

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
    ASSERT_GT(game.achievements.size(), 1u);

    const Outcome outcome = replayed(game.recording);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.final_score, game.score);
    EXPECT_EQ(outcome.achievements, game.achievements);
    EXPECT_EQ(outcome.fixed_steps, game.steps);
}

TEST(Replay, AGameOnAnotherThreadDoesNotTakeOverThisThreadsBridge) {
    // A server replays on a pool of threads: a game started on one thread must not receive the
    // achievements and scores of a game running on another.
    auto platform = std::make_unique<engine::HeadlessPlatform>();
    const engine::HeadlessPlatform& here = *platform;
    engine::App app(std::move(platform), 1);
    std::unique_ptr<engine::App> elsewhere;
    std::thread([&] {
        elsewhere = std::make_unique<engine::App>(std::make_unique<engine::HeadlessPlatform>(), 2);
        engine::bridge::post_achievement(elsewhere->world(), 3);
    }).join();
    engine::bridge::post_achievement(app.world(), 7);
    ASSERT_EQ(here.bridge_calls().size(), 1u);
    EXPECT_EQ(here.bridge_calls()[0].arg, 7u);
}

TEST(Replay, AGameCutShortHasNotEndedAndPostedTheAchievementsSoFar) {
    const auto& game = ended_game();
    const Outcome outcome = replayed(reencoded(game.recording, 600));
    EXPECT_FALSE(outcome.ended);
    ASSERT_FALSE(outcome.achievements.empty());
    EXPECT_EQ(outcome.achievements.front(), 1);  // posted when the game starts
}

TEST(Replay, TheHeaderNamesSeedRulesAndVersion) {
    const auto header = hexbuster::replay::read_header(ended_game().recording);
    ASSERT_TRUE(std::holds_alternative<hexbuster::replay::Header>(header));
    EXPECT_EQ(std::get<hexbuster::replay::Header>(header).seed, 2026u);
    EXPECT_EQ(std::get<hexbuster::replay::Header>(header).format_version, 1u);
    EXPECT_EQ(std::get<hexbuster::replay::Header>(header).rules_identity,
              hexbuster::replay::rules_identity());
}

struct RefusedCase {
    const char* name;
    Bytes (*recording)();
    Limits limits;
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class Refused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, WithAReason) {
    const std::string reason = refusal_of(GetParam().recording(), GetParam().limits);
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << "refusal: " << reason;
}

Bytes whole() {
    return ended_game().recording;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    testing::Values(
        RefusedCase{"AFlippedByte",
                    [] {
                        Bytes bytes = whole();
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
                        RecordingWriter writer(*hexbuster::replay::identity_from_hex(
                                                   hexbuster::replay::rules_identity()),
                                               1);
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
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    Bytes bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const auto value = alphabet.find(c);
        if (value == std::string::npos) break;  // '=' padding ends the data
        buffer = buffer << 6 | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    return bytes;
}

TEST(Replay, AGameRecordedByTheModuleInWebAssemblyReplaysNativelyToTheSameEnd) {
    const std::string wasm = test_paths::game_wasm;
    ASSERT_TRUE(std::filesystem::exists(wasm))
        << wasm << " is missing: build the wasm preset first (scripts/build)";
    const auto played = sim_process::run(
        {HEXBUSTER_NODE, std::string(test_paths::game_source_dir) + "/tests/node/play_recorded.mjs",
         wasm, "77", std::to_string(frame_cap)});
    ASSERT_EQ(played.exit_code, 0) << played.err;
    const auto page = played.json();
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

// ---- watching in the module ------------------------------------------------------------------

struct WatchCase {
    const char* name;
    Bytes (*recording)();
    int started;  ///< hb_watch's answer
};

class WatchedInTheModule : public testing::TestWithParam<WatchCase> {};

TEST_P(WatchedInTheModule, PlaysTheRecordedGameOrRefusesIt) {
    const std::string wasm = test_paths::game_wasm;
    ASSERT_TRUE(std::filesystem::exists(wasm))
        << wasm << " is missing: build the wasm preset first (scripts/build)";
    const Bytes recording = GetParam().recording();
    const sim_process::TempFile file(std::string(recording.begin(), recording.end()));
    const auto watched = sim_process::run(
        {HEXBUSTER_NODE, std::string(test_paths::game_source_dir) + "/tests/node/watch.mjs", wasm,
         file.path()});
    ASSERT_EQ(watched.exit_code, 0) << watched.err;
    const auto page = watched.json();
    EXPECT_EQ(page["started"].get<int>(), GetParam().started);
    if (GetParam().started != 1) {
        EXPECT_TRUE(page["achievements"].empty());
        return;
    }
    // The natively played game, watched in WebAssembly with keys pressed all along.
    const auto& game = ended_game();
    EXPECT_TRUE(page["ended"].get<bool>());
    EXPECT_EQ(page["score"].get<std::uint32_t>(), game.score);
    EXPECT_EQ(page["achievements"].get<std::vector<int>>(), game.achievements);
}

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
