// The boards of the week on each database, driven through the turn of a week by a clock the test
// sets: which week a post counts for, the final standings kept for every week, an empty board at
// the turn, and, on PostgreSQL, two servers showing the same week on either side of it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clock/clock.hpp"
#include "clock/utc_clock.hpp"
#include "clock/utc_week.hpp"
#include "ranking/past_weeks.hpp"
#include "ranking/week_board.hpp"
#include "storage/open_store.hpp"
#include "support/eventually.hpp"
#include "support/running_server.hpp"
#include "support/set_clock.hpp"
#include "support/test_database.hpp"
#include "support/utc_moment.hpp"

namespace hexbuster::testing {
namespace {

std::string plain_key(std::string_view name) {
    return std::string(name);
}

// (name, score) rows in board order.
using Rows = std::vector<std::pair<std::string, std::uint32_t>>;

Rows rows_of(const std::vector<ranking::Placed>& placed) {
    Rows rows;
    for (std::size_t index = 0; index < placed.size(); ++index) {
        EXPECT_EQ(placed[index].rank, index + 1);
        rows.emplace_back(placed[index].username, placed[index].top_score);
    }
    return rows;
}

// One server's part in the boards of the week: its store, its board of the week on its own
// clock, its ended weeks, and (PostgreSQL) what it hears of the other servers.
class Instance {
  public:
    Instance(const std::string& url, const SetClock& clock)
        : store_(storage::open_store(url, 2, plain_key)),
          board_(*store_, clock),
          past_(*store_, 10, 4),
          feed_(storage::open_change_feed(
              url, *store_,
              {[](std::uint32_t, std::string_view) {},
               [this](std::int64_t week, std::uint32_t score, std::string_view name) {
                   board_.score_reached(week, std::string(name), score);
                   past_.changed(week);
               },
               [](std::string_view) {}, [](std::string_view) {}, [this] { board_.reload(); },
               [](std::string_view) {}})) {}

    storage::UserId player(const std::string& name) {
        const auto id = store_->create_account({name, name, name + "@example.org", "x", "t", 0});
        EXPECT_TRUE(id) << name;
        return id.value_or(0);
    }

    // A verified run of the player's whose score post arrived at `moment`, spent as the score
    // post spends it, and placed on this server's boards as it places it.
    // `told`: false for a server that missed the post's notice.
    void post(storage::UserId user, const std::string& name, std::uint32_t score,
              const std::string& moment, bool held = false, bool told = true) {
        const auto arrived = at(moment);
        const std::string run = name + "-" + std::to_string(++runs_);
        // Each game a minute long, the player's games an hour apart: none overlaps another.
        const auto issued = arrived - 60 - 3600 * static_cast<std::int64_t>(runs_);
        ASSERT_FALSE(store_->open_run(user, {run, 7, issued, arrived + 3600}, 32, {10, 60}));
        std::vector<storage::HeldReason> reasons;
        if (held) reasons.push_back({"unpaced", "no checkpoints"});
        const storage::VerifiedRun verified{run,
                                            7,
                                            "rules",
                                            score,
                                            clock::utc_timestamp(arrived),
                                            "cmVj",
                                            run,
                                            issued,
                                            60000,
                                            reasons,
                                            "{}",
                                            "{}",
                                            run,
                                            clock::week_start(arrived)};
        const auto outcome = store_->spend_run(user, verified, 3000);
        ASSERT_TRUE(std::holds_alternative<storage::RunSpent>(outcome)) << run;
        const auto& spent = std::get<storage::RunSpent>(outcome);
        if (!held && spent.on_the_boards && told) {
            board_.score_reached(verified.week, name, spent.week_score);
            past_.changed(verified.week);
        }
    }

    ranking::WeekBoard& board() { return board_; }
    ranking::PastWeeks& past() { return past_; }

  private:
    std::unique_ptr<storage::Store> store_;
    ranking::WeekBoard board_;
    ranking::PastWeeks past_;
    std::unique_ptr<storage::ChangeFeed> feed_;
    int runs_ = 0;
};

const auto w52 = at("2026-12-21T00:00:00Z");  // 2026-W52
const auto w53 = at("2026-12-28T00:00:00Z");  // 2026-W53, across the year's turn
const auto w01 = at("2027-01-04T00:00:00Z");  // 2027-W01

class WeekBoards : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        auto database = TestDatabase::create(GetParam());
        if (!database) GTEST_SKIP() << postgres_unavailable;
        database_.emplace(std::move(*database));
    }
    std::optional<TestDatabase> database_;
};

TEST_P(WeekBoards, EachPostCountsForTheWeekItArrivedIn) {
    SetClock clock(at("2026-12-27T00:00:00Z"));
    Instance server(database_->url(), clock);
    struct Post {
        const char* name;
        std::uint32_t score;
        const char* arrived;
        bool held;
    };
    // In the order they arrive, the clock moving with them.
    const Post posts[] = {
        {"ada", 50, "2026-12-27T10:00:00Z", false},
        {"ada", 100, "2026-12-27T23:59:59Z", false},  // Sunday's last second: week 52
        {"cyd", 900, "2026-12-27T23:59:59Z", true},   // held: on no board
        {"bob", 200, "2026-12-28T00:00:00Z", false},  // Monday's first second: week 53
        {"ada", 60, "2027-01-01T00:00:00Z", false},   // the year's turn: still week 53
        {"bob", 150, "2027-01-03T23:59:59Z", false},  // lower than bob's best of the week
        {"eve", 80, "2027-01-04T00:00:00Z", false},   // week 1 of 2027
    };
    std::map<std::string, storage::UserId> ids;
    for (const auto& post : posts) {
        if (!ids.contains(post.name)) ids[post.name] = server.player(post.name);
        clock.set(at(post.arrived));
        server.post(ids[post.name], post.name, post.score, post.arrived, post.held);
        EXPECT_EQ(server.board().week(), clock::week_start(at(post.arrived))) << post.arrived;
    }
    clock.set(at("2027-01-05T00:00:00Z"));
    EXPECT_EQ(rows_of(server.board().top(10).rows), (Rows{{"eve", 80}}));
    EXPECT_EQ(server.board().rank("eve"), 1U);
    EXPECT_EQ(server.board().rank("ada"), std::nullopt);
    // Every ended week kept, with each player's best of that week only.
    EXPECT_EQ(rows_of(*server.past().board(w52)), (Rows{{"ada", 100}}));
    EXPECT_EQ(rows_of(*server.past().board(w53)), (Rows{{"bob", 200}, {"ada", 60}}));
    EXPECT_EQ(rows_of(*server.past().board(w01)), (Rows{{"eve", 80}}));
    EXPECT_EQ(rows_of(*server.past().board(w52 - clock::week_seconds)), Rows{});
}

TEST_P(WeekBoards, TheTurnStartsAnEmptyBoardAndALatePostStillReachesItsWeek) {
    SetClock clock(at("2026-12-27T23:59:50Z"));
    Instance server(database_->url(), clock);
    const auto ada = server.player("ada");
    const auto bob = server.player("bob");
    server.post(ada, "ada", 100, "2026-12-27T23:59:55Z");
    ASSERT_EQ(rows_of(server.board().top(10).rows), (Rows{{"ada", 100}}));

    clock.set(at("2026-12-28T00:00:00Z"));
    const auto turned = server.board().top(10);
    EXPECT_EQ(turned.week, w53);
    EXPECT_EQ(rows_of(turned.rows), Rows{});
    EXPECT_EQ(server.board().standing("ada", 5), std::nullopt);
    EXPECT_EQ(rows_of(*server.past().board(w52)), (Rows{{"ada", 100}}));  // now kept in memory

    // Arrived on Sunday, committed after the turn: the ended week's, not this one's.
    server.post(bob, "bob", 150, "2026-12-27T23:59:59Z");
    EXPECT_EQ(rows_of(server.board().top(10).rows), Rows{});
    EXPECT_EQ(rows_of(*server.past().board(w52)), (Rows{{"bob", 150}, {"ada", 100}}));

    // A post of the new week this server was not told of (it came before this server turned)
    // is on the board once the ended week is tidied away.
    const auto cyd = server.player("cyd");
    server.post(cyd, "cyd", 40, "2026-12-28T00:00:01Z", false, false);
    server.board().tidy();
    EXPECT_EQ(rows_of(server.board().top(10).rows), (Rows{{"cyd", 40}}));
    server.post(ada, "ada", 30, "2026-12-28T00:00:05Z");
    EXPECT_EQ(rows_of(server.board().top(10).rows), (Rows{{"cyd", 40}, {"ada", 30}}));

    // A notice of a week far ahead of this clock (a server's clock gone wrong) turns nothing.
    server.board().score_reached(w53 + 52 * clock::week_seconds, "zed", 999);
    EXPECT_EQ(server.board().week(), w53);
    EXPECT_EQ(rows_of(server.board().top(10).rows), (Rows{{"cyd", 40}, {"ada", 30}}));
}

HEXBUSTER_ON_EVERY_BACKEND(WeekBoards);

// Two servers on one PostgreSQL database, each on its own clock.
TEST(WeekBoardsOnTwoServers, BothShowTheSameWeekOnEitherSideOfTheTurn) {
    auto database = TestDatabase::create(Backend::postgresql);
    if (!database) GTEST_SKIP() << postgres_unavailable;
    SetClock first_clock(at("2026-12-27T23:59:58Z"));
    SetClock second_clock(at("2026-12-27T23:59:58Z"));
    Instance first(database->url(), first_clock);
    Instance second(database->url(), second_clock);
    const auto ada = first.player("ada");
    const auto bob = first.player("bob");
    const auto cyd = second.player("cyd");

    first.post(ada, "ada", 100, "2026-12-27T23:59:59Z");
    EXPECT_TRUE(eventually([&] {
        return rows_of(second.board().top(10).rows) == Rows{{"ada", 100}};
    }));

    // The first server's clock turns the week; the second's lags a second behind.
    first_clock.set(at("2026-12-28T00:00:01Z"));
    second_clock.set(at("2026-12-27T23:59:59Z"));
    EXPECT_EQ(first.board().top(10).rows.size(), 0U);
    first.post(bob, "bob", 200, "2026-12-28T00:00:01Z");
    // The second hears of a post in the new week and shows that week.
    EXPECT_TRUE(eventually([&] {
        const auto board = second.board().top(10);
        return board.week == w53 && rows_of(board.rows) == Rows{{"bob", 200}};
    }));
    second_clock.set(at("2026-12-28T00:00:02Z"));
    EXPECT_EQ(rows_of(second.board().top(10).rows), (Rows{{"bob", 200}}));

    // The ended week: the same final standings on both, also after a late post on the second.
    EXPECT_EQ(rows_of(*first.past().board(w52)), (Rows{{"ada", 100}}));
    EXPECT_EQ(rows_of(*second.past().board(w52)), (Rows{{"ada", 100}}));
    second.post(cyd, "cyd", 300, "2026-12-27T23:59:59Z");
    EXPECT_TRUE(eventually([&] {
        return rows_of(*first.past().board(w52)) == Rows{{"cyd", 300}, {"ada", 100}};
    }));
    EXPECT_EQ(rows_of(first.board().top(10).rows), (Rows{{"bob", 200}}));
}

}  // namespace
}  // namespace hexbuster::testing
