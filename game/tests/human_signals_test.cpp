// Signs of a person in a replay: the judgement's limits, the measurement to the frame, and a corpus
// of whole games by scripted players from frame-perfect to held to a person's limits, plus the key
// patterns of the honest test journeys (the browser and the desktop window), each replayed with its
// signals. Prints a table of what was judged beyond a person, by kind and by signal.
#include "replay/human_signals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game_testing/recorded_game.hpp"
#include "gameplay_fixture.hpp"
#include "replay/recording.hpp"
#include "replay/replay.hpp"

namespace {

using engine::Key;
using game_testing::PlayedGame;
using game_testing::PlayerKind;
using hexbuster::replay::HumanSignals;
using hexbuster::replay::Outcome;

// ---- the judgement --------------------------------------------------------------------------

/// A person's game, as the human-limited player's look.
HumanSignals a_persons() {
    HumanSignals signals;
    signals.arrivals = {12, 250, 300};
    signals.switches = {60, 180, 260};
    signals.space_presses = 500;
    signals.peak_taps_per_second = 6;
    signals.turn_stops = 150;
    signals.stops_on_red_onset = 8;
    signals.stop_spread_rad = 0.4;
    return signals;
}

struct JudgedCase {
    const char* name;
    void (*change)(HumanSignals&);
    std::vector<std::string> sentences;  ///< exactly these, in this order
};

void PrintTo(const JudgedCase& c, std::ostream* out) {
    *out << c.name;
}

class Judged : public testing::TestWithParam<JudgedCase> {};

TEST_P(Judged, BeyondAPersonOnlyPastTheLimitsAndWithEnoughMeasurements) {
    HumanSignals signals = a_persons();
    GetParam().change(signals);
    EXPECT_EQ(hexbuster::replay::beyond_a_person(signals), GetParam().sentences);
}

const std::string reaction_99 =
    "median reaction 17 ms over 10 enemies arriving on an empty field, three in four within 99 ms "
    "(people need about 200 ms)";
const std::string taps_15_1 = "15.1 Space presses a second for 3 s (hardly anyone sustains 10)";
const std::string onset_12_of_20 =
    "12 of 20 turns ended in the very frame after the aim helper turned red";
const std::string spread_under_2_degrees =
    "30 turns stopped within 1.7° of the same angle to the nearest enemy (middle half)";

INSTANTIATE_TEST_SUITE_P(
    Cases, Judged,
    testing::Values(
        JudgedCase{"APersonsGame", [](HumanSignals&) {}, {}},
        JudgedCase{"ReactionsFasterThanAPerson",
                   [](HumanSignals& s) {
                       s.arrivals = {10, 17, 99};
                   },
                   {reaction_99}},
        JudgedCase{"ReactionsAtTheLimit",
                   [](HumanSignals& s) {
                       s.arrivals = {10, 17, 100};
                   },
                   {}},
        // Right half the time about where the next one comes: fast halves are not enough.
        JudgedCase{"AGoodGuesser",
                   [](HumanSignals& s) {
                       s.arrivals = {40, 30, 280};
                   },
                   {}},
        JudgedCase{"TooFewFastReactions",
                   [](HumanSignals& s) {
                       s.arrivals = {9, 17, 17};
                   },
                   {}},
        // A person may see these coming: never judged, however fast.
        JudgedCase{"FastSwitchesOnly",
                   [](HumanSignals& s) {
                       s.switches = {400, 17, 17};
                   },
                   {}},
        JudgedCase{"TapsFasterThanAPerson",
                   [](HumanSignals& s) { s.peak_taps_per_second = 15.1; },
                   {taps_15_1}},
        JudgedCase{"TapsAtTheLimit", [](HumanSignals& s) { s.peak_taps_per_second = 15; }, {}},
        JudgedCase{"StopsOnTheRedOnset",
                   [](HumanSignals& s) {
                       s.turn_stops = 20;
                       s.stops_on_red_onset = 12;
                   },
                   {onset_12_of_20}},
        JudgedCase{"FewerStopsOnTheRedOnset",
                   [](HumanSignals& s) {
                       s.turn_stops = 20;
                       s.stops_on_red_onset = 11;
                   },
                   {}},
        JudgedCase{"TooFewStopsAllOnTheRedOnset",
                   [](HumanSignals& s) {
                       s.turn_stops = 19;
                       s.stops_on_red_onset = 19;
                   },
                   {}},
        JudgedCase{"StopsAllAlike",
                   [](HumanSignals& s) {
                       s.turn_stops = 30;
                       s.stop_spread_rad = 0.0299;
                   },
                   {spread_under_2_degrees}},
        JudgedCase{"StopsAlikeAtTheLimit", [](HumanSignals& s) { s.stop_spread_rad = 0.03; }, {}},
        JudgedCase{"TooFewStopsAllAlike",
                   [](HumanSignals& s) {
                       s.turn_stops = 29;
                       s.stop_spread_rad = 0;
                   },
                   {}},
        // No turns at all (a turn key held all game): nothing measured, nothing judged.
        JudgedCase{"NothingMeasured", [](HumanSignals& s) { s = {}; }, {}},
        JudgedCase{"EverythingAtOnce",
                   [](HumanSignals& s) {
                       s.arrivals = {10, 17, 99};
                       s.peak_taps_per_second = 15.1;
                       s.turn_stops = 30;
                       s.stops_on_red_onset = 18;
                       s.stop_spread_rad = 0.0299;
                   },
                   {reaction_99, taps_15_1,
                    "18 of 30 turns ended in the very frame after the aim helper turned red",
                    spread_under_2_degrees}}),
    gameplay::case_name);

// ---- measuring -------------------------------------------------------------------------------

constexpr hexbuster::replay::Limits generous{
    std::size_t{64} << 20, hexbuster::replay::two_hours_of_steps, std::chrono::minutes(5)};
/// Far more frames than any of these games lasts (every one of them ends).
constexpr std::uint64_t frame_cap = 2'000'000;

constexpr double steady_60hz[] = {1000.0 / 60};
constexpr double jittery_60hz[] = {16.7, 16.6, 16.7};
constexpr double steady_144hz[] = {1000.0 / 144};
const std::array<std::span<const double>, 4> screens = {steady_60hz, jittery_60hz, steady_144hz,
                                                        game_testing::uneven_frames};
const char* const screen_names[] = {"60 Hz", "60 Hz jittery", "144 Hz", "uneven"};

HumanSignals signals_of(const PlayedGame& game) {
    const auto result = hexbuster::replay::replay(game.recording, generous);
    if (const auto* outcome = std::get_if<Outcome>(&result)) return outcome->signals;
    ADD_FAILURE() << std::get<hexbuster::replay::Refusal>(result).reason;
    return {};
}

std::uint32_t space_presses_in(const std::vector<std::uint8_t>& recording) {
    auto reader = std::get<hexbuster::replay::RecordingReader>(
        hexbuster::replay::RecordingReader::open(recording));
    hexbuster::replay::Frame frame;
    std::uint32_t presses = 0;
    while (reader.next(frame) == hexbuster::replay::RecordingReader::Next::Frame)
        for (const auto& key : frame.keys())
            presses += key.down && key.key == static_cast<std::uint8_t>(Key::Space);
    return presses;
}

TEST(HumanSignals, TheFramePerfectPlayerReactsInOneFrameOnAnyScreen) {
    // It acts in the frame after the one that showed the enemy: a reaction one frame long, told in
    // whole milliseconds rounded up.
    struct Screen {
        std::span<const double> frames;
        double reaction_ms;
    };
    for (const Screen& screen : {Screen{steady_60hz, 17}, Screen{steady_144hz, 7}}) {
        SCOPED_TRACE(screen.reaction_ms);
        const PlayedGame game =
            game_testing::play(PlayerKind::FramePerfect, 5, frame_cap, screen.frames);
        ASSERT_TRUE(game.ended);
        const HumanSignals signals = signals_of(game);
        ASSERT_GT(signals.arrivals.count, 0u);
        EXPECT_EQ(signals.arrivals.median_ms, screen.reaction_ms);
        EXPECT_EQ(signals.arrivals.slow_quarter_ms, screen.reaction_ms);
        ASSERT_GT(signals.switches.count, 0u);
        EXPECT_EQ(signals.switches.median_ms, screen.reaction_ms);
        EXPECT_EQ(signals.space_presses, space_presses_in(game.recording));
        // Every other frame at most, and it does tap that fast for 3 s.
        EXPECT_LE(signals.peak_taps_per_second, 1000 / screen.frames[0] / 2 + 0.5);
        EXPECT_GT(signals.peak_taps_per_second, 20);
    }
}

TEST(HumanSignals, AStopTheFrameAfterRedCountsOnlyWhenSoonerThanAPersonReacts) {
    // The script lets go the frame after it sees red: 17 ms after on a 60 Hz screen; on a screen
    // of 4 frames a second that frame comes 250 ms after, as a person's release would.
    constexpr double four_a_second[] = {250};
    for (const auto& [frames, on_onset] :
         {std::pair{std::span<const double>(steady_60hz), true},
          std::pair{std::span<const double>(four_a_second), false}}) {
        SCOPED_TRACE(frames[0]);
        const PlayedGame game =
            game_testing::play(PlayerKind::DelayedPerfectStops, 7, frame_cap, frames);
        ASSERT_TRUE(game.ended);
        const HumanSignals signals = signals_of(game);
        ASSERT_GT(signals.turn_stops, 20u);
        if (on_onset) {
            EXPECT_GT(signals.stops_on_red_onset, signals.turn_stops * 9 / 10);
        } else {
            EXPECT_EQ(signals.stops_on_red_onset, 0u);
        }
    }
}

// ---- the honest journeys' keys ----------------------------------------------------------------

/// Keys by the clock, as a test journey sends them: `pattern(set, round)` every `every_ms` of
/// game time, with Left held from the start when `hold_left`; a key pressed and released in one
/// round arrives in one frame, as from a driver's press.
game_testing::Hands journey(
    double every_ms, bool hold_left,
    const std::function<void(const game_testing::SetKey&, int round)>& pattern) {
    return [=, next_ms = 0.0, round = 0](engine::World&, std::uint64_t frame, double now_ms,
                                         const game_testing::SetKey& set) mutable {
        if (frame == 0 && hold_left) set(Key::ArrowLeft, true);
        if (now_ms < next_ms) return;
        pattern(set, round++);
        next_ms = now_ms + every_ms;
    };
}

void tap(const game_testing::SetKey& set, Key key) {
    set(key, true);
    set(key, false);
}

/// web/tests/e2e/play.test.ts: Left held all game, Space pressed every 120 ms.
game_testing::Hands play_page_journey() {
    return journey(120, true, [](const game_testing::SetKey& set, int) { tap(set, Key::Space); });
}

/// host/tests/desktop/app_session.sh: Left held, `xdotool key space` (down, 12 ms, up) then 0.4 s.
game_testing::Hands desktop_journey() {
    return [=, next_ms = 0.0, up_ms = -1.0](engine::World&, std::uint64_t frame, double now_ms,
                                            const game_testing::SetKey& set) mutable {
        if (frame == 0) set(Key::ArrowLeft, true);
        if (up_ms >= 0 && now_ms >= up_ms) {
            set(Key::Space, false);
            up_ms = -1;
        }
        if (now_ms < next_ms) return;
        set(Key::Space, true);
        up_ms = now_ms + 12;
        next_ms = now_ms + 412;
    };
}

/// web/tests/e2e/browserEdition.test.ts: rounds of a turn key down (left four rounds, right four),
/// Space pressed, the turn key up, R pressed each 12th round; one round every `every_ms`.
game_testing::Hands browser_edition_journey(double every_ms) {
    return journey(every_ms, false, [](const game_testing::SetKey& set, int round) {
        const Key turn = round % 8 < 4 ? Key::ArrowLeft : Key::ArrowRight;
        set(turn, true);
        tap(set, Key::Space);
        set(turn, false);
        if (round % 12 == 11) tap(set, Key::KeyR);
    });
}

// ---- the corpus -------------------------------------------------------------------------------

struct Player {
    std::string name;
    bool a_person_could;  ///< what the judgement must answer: never beyond, or always
    std::function<game_testing::Hands(std::uint64_t seed)> hands;
    int games;
};

game_testing::Hands of_kind(PlayerKind kind, std::uint64_t seed) {
    auto player = std::make_shared<game_testing::ScriptedPlayer>(kind, seed);
    return [player](engine::World& world, std::uint64_t frame, double now_ms,
                    const game_testing::SetKey& set) { player->keys(world, frame, now_ms, set); };
}

std::vector<Player> corpus_players() {
    std::vector<Player> players;
    for (const PlayerKind kind : game_testing::player_kinds) {
        const bool person = kind == PlayerKind::HumanLimited || kind == PlayerKind::QuickHuman;
        players.push_back({std::string(game_testing::kind_name(kind)), person,
                           [kind](std::uint64_t seed) { return of_kind(kind, seed); }, 44});
    }
    players.push_back(
        {"journey: play page", true, [](std::uint64_t) { return play_page_journey(); }, 8});
    players.push_back(
        {"journey: desktop window", true, [](std::uint64_t) { return desktop_journey(); }, 8});
    players.push_back({"journey: browser edition, 120 ms a round", true,
                       [](std::uint64_t) { return browser_edition_journey(120); }, 8});
    // The same loop as fast as the browser driver sends it (about 6.5 ms a round in Chromium).
    players.push_back({"journey: browser edition, no pause", false,
                       [](std::uint64_t) { return browser_edition_journey(6.5); }, 8});
    return players;
}

/// What one game of the corpus gave.
struct Judgement {
    std::size_t player;
    std::size_t screen;
    bool ended = false;
    HumanSignals signals;
    std::vector<std::string> reasons;
};

/// Plays and replays every game, on as many threads as the machine offers (at most 8).
std::vector<Judgement> judge_corpus(const std::vector<Player>& players) {
    std::vector<Judgement> judged;
    std::vector<std::uint64_t> seeds;
    for (std::size_t p = 0; p < players.size(); ++p)
        for (int g = 0; g < players[p].games; ++g) {
            judged.push_back({p, static_cast<std::size_t>(g) % screens.size(), false, {}, {}});
            seeds.push_back(1000 + static_cast<std::uint64_t>(g));
        }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < judged.size();) {
            Judgement& j = judged[i];
            const PlayedGame game = game_testing::play(players[j.player].hands(seeds[i]), seeds[i],
                                                       frame_cap, screens[j.screen]);
            j.ended = game.ended;
            const auto result = hexbuster::replay::replay(game.recording, generous);
            if (const auto* outcome = std::get_if<Outcome>(&result)) {
                j.signals = outcome->signals;
                j.reasons = hexbuster::replay::beyond_a_person(j.signals);
            } else {
                j.reasons = {"refused: " + std::get<hexbuster::replay::Refusal>(result).reason};
            }
        }
    };
    std::vector<std::thread> threads(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    for (auto& thread : threads) thread = std::thread(work);
    for (auto& thread : threads) thread.join();
    return judged;
}

bool mentions(const std::vector<std::string>& reasons, const char* words) {
    return std::any_of(reasons.begin(), reasons.end(),
                       [&](const std::string& r) { return r.find(words) != std::string::npos; });
}

void print_table(const std::vector<Player>& players, const std::vector<Judgement>& judged) {
    std::printf("\n%-42s %5s %6s %5s | %8s %5s %6s %6s | %9s %9s %9s\n", "player", "games",
                "beyond", "wrong", "reaction", "taps", "onset", "spread", "arrival", "taps/s",
                "spread");
    std::printf("%-42s %5s %6s %5s | %8s %5s %6s %6s | %9s %9s %9s\n", "", "", "", "", "", "", "",
                "", "median ms", "median", "median °");
    std::size_t false_positives = 0;
    std::size_t false_negatives = 0;
    for (std::size_t p = 0; p < players.size(); ++p) {
        int games = 0, beyond = 0, reaction = 0, taps = 0, onset = 0, spread = 0;
        std::vector<double> arrival_ms, taps_per_second, spread_degrees;
        for (const Judgement& j : judged) {
            if (j.player != p) continue;
            ++games;
            beyond += !j.reasons.empty();
            reaction += mentions(j.reasons, "median reaction");
            taps += mentions(j.reasons, "Space presses");
            onset += mentions(j.reasons, "aim helper turned red");
            spread += mentions(j.reasons, "turns stopped within");
            if (j.signals.arrivals.count) arrival_ms.push_back(j.signals.arrivals.median_ms);
            taps_per_second.push_back(j.signals.peak_taps_per_second);
            spread_degrees.push_back(j.signals.stop_spread_rad * 180 / std::numbers::pi);
        }
        const auto median = [](std::vector<double> values) {
            if (values.empty()) return 0.0;
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            return values[values.size() / 2];
        };
        const int wrong = players[p].a_person_could ? beyond : games - beyond;
        (players[p].a_person_could ? false_positives : false_negatives) +=
            static_cast<std::size_t>(wrong);
        std::printf("%-42s %5d %6d %5d | %8d %5d %6d %6d | %9.0f %9.1f %9.1f\n",
                    players[p].name.c_str(), games, beyond, wrong, reaction, taps, onset, spread,
                    median(arrival_ms), median(taps_per_second), median(spread_degrees));
    }
    std::printf(
        "games %zu; false positives (a person's kind judged beyond) %zu, false negatives "
        "(a script not judged beyond) %zu\n\n",
        judged.size(), false_positives, false_negatives);
}

TEST(HumanSignals, ACorpusOfScriptsAndPeopleIsJudgedAsItWasPlayed) {
    const std::vector<Player> players = corpus_players();
    const std::vector<Judgement> judged = judge_corpus(players);
    ASSERT_GE(judged.size(), 200u);
    print_table(players, judged);
    for (const Judgement& j : judged) {
        const Player& player = players[j.player];
        SCOPED_TRACE(player.name + " on a " + screen_names[j.screen] + " screen");
        EXPECT_TRUE(j.ended);
        if (player.a_person_could) {
            EXPECT_EQ(j.reasons, std::vector<std::string>{});
        } else {
            EXPECT_FALSE(j.reasons.empty());
        }
    }
}

}  // namespace
