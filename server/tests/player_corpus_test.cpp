// A corpus of whole games of every scripted player kind through the real server, each paced as a
// page playing live would pace it: what the server holds tells which hands it takes for a
// person's. The frame-perfect player is held for its signals every time, the human-limited one
// never; the table of every kind is printed.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/account_bodies.hpp"
#include "support/http_client.hpp"
#include "support/played_run.hpp"
#include "support/running_server.hpp"

namespace hexbuster::testing {
namespace {

using Json = nlohmann::json;
using game_testing::PlayerKind;

// The sanitizers slow a replay three- to more than tenfold: under them the corpus is a sample of
// every kind, enough to take each path of the posts (what they look for); the plain build plays it
// whole, which is what the counts of held and public games are about.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int games_per_kind = 4;
#else
constexpr int games_per_kind = 40;
#endif

struct KindTally {
    int games = 0;
    int refused = 0;
    int public_runs = 0;
    std::map<std::string, int> held;  // by code
    double seconds = 0;
    double score = 0;
};

int held_for(const KindTally& tally, const std::string& code) {
    const auto found = tally.held.find(code);
    return found == tally.held.end() ? 0 : found->second;
}

class PlayerCorpus : public RunningServer {};

TEST_P(PlayerCorpus, FramePerfectHandsAreHeldAndHumanLimitedOnesNever) {
    std::map<PlayerKind, KindTally> tallies;
    std::mutex tallies_mutex;
    // One player per kind, all at once: each plays its games one after another, as a person would.
    std::vector<std::thread> players;
    players.reserve(game_testing::player_kinds.size());
    for (const auto kind : game_testing::player_kinds) {
        players.emplace_back([&, kind] {
            const auto name = "player" + std::to_string(static_cast<int>(kind));
            HttpClient client(port());
            ASSERT_EQ(client.send("POST", "/user/signin", sign_up_body(name)).status, 201);
            KindTally tally;
            for (int game = 0; game < games_per_kind; ++game) {
                age_tickets(*database_, name, 60);  // more games than the ticket rate allows
                const auto ticket = take_ticket(client, name);
                const auto played = play(ticket.seed, 2'000'000, kind);
                pace(client, *database_, name, ticket, played);
                const auto reply =
                    client.send("POST", "/users/" + name + "/score/" + std::to_string(played.score),
                                proof(ticket.run, played.recording));
                ++tally.games;
                tally.seconds += played.seconds;
                tally.score += played.score;
                if (reply.status != 200) {
                    ++tally.refused;
                    ADD_FAILURE() << game_testing::kind_name(kind) << ": " << reply.body;
                    continue;
                }
                const auto held = Json::parse(reply.body)["held"];
                if (held.empty()) ++tally.public_runs;
                for (const auto& reason : held) ++tally.held[reason["code"].get<std::string>()];
            }
            const std::lock_guard lock(tallies_mutex);
            tallies[kind] = tally;
        });
    }
    for (auto& player : players) player.join();

    std::printf("\n%-24s %6s %7s %7s %8s %9s %7s %10s %10s\n", "kind", "games", "refused", "public",
                "signals", "unpaced", "slow", "mean s", "mean score");
    for (const auto& [kind, tally] : tallies) {
        std::printf("%-24s %6d %7d %7d %8d %9d %7d %10.0f %10.0f\n",
                    std::string(game_testing::kind_name(kind)).c_str(), tally.games, tally.refused,
                    tally.public_runs, held_for(tally, "signals"), held_for(tally, "unpaced"),
                    held_for(tally, "slow_motion"), tally.seconds / tally.games,
                    tally.score / tally.games);
    }
    const auto& perfect = tallies[PlayerKind::FramePerfect];
    EXPECT_EQ(held_for(perfect, "signals"), games_per_kind);
    const auto& human = tallies[PlayerKind::HumanLimited];
    EXPECT_EQ(human.public_runs, games_per_kind) << "a person's hands are never held";
    int total = 0;
    for (const auto& [kind, tally] : tallies) total += tally.games;
    EXPECT_EQ(total, games_per_kind * static_cast<int>(game_testing::player_kinds.size()));
}

HEXBUSTER_ON_EVERY_BACKEND(PlayerCorpus);

}  // namespace
}  // namespace hexbuster::testing
