// Weeks as the boards count them: Monday 00:00 UTC to the next, named by ISO 8601 week.

#include <gtest/gtest.h>

#include <string>

#include "clock/utc_clock.hpp"
#include "clock/utc_week.hpp"
#include "support/utc_moment.hpp"

namespace hexbuster::testing {
namespace {

// Each case runs moment to start, start to label, then label back to start, so naming and parsing
// must stay exact inverses.
TEST(Weeks, EachMomentFallsInTheWeekItsMondayBegins) {
    struct Case {
        const char* what;
        const char* moment;
        const char* monday;  // the week's start
        const char* label;
    };
    // An ISO week belongs to the year holding its Thursday: Monday 2024-12-30 leads to Thursday
    // 2025-01-02, hence 2025-W01, while 2026-12-28 leads to 2026-12-31, hence 2026-W53.
    const Case cases[] = {
        {"Sunday's last second", "2026-12-27T23:59:59Z", "2026-12-21T00:00:00Z", "2026-W52"},
        {"Monday's first second", "2026-12-28T00:00:00Z", "2026-12-28T00:00:00Z", "2026-W53"},
        {"the year's turn, inside week 53", "2027-01-01T00:00:00Z", "2026-12-28T00:00:00Z",
         "2026-W53"},
        {"the last second of week 53", "2027-01-03T23:59:59Z", "2026-12-28T00:00:00Z", "2026-W53"},
        {"week 1 after a week 53", "2027-01-04T00:00:00Z", "2027-01-04T00:00:00Z", "2027-W01"},
        {"a Monday of December in next year's week 1", "2024-12-30T00:00:00Z",
         "2024-12-30T00:00:00Z", "2025-W01"},
        {"the last week of a year of 52", "2025-12-28T12:00:00Z", "2025-12-22T00:00:00Z",
         "2025-W52"},
        {"before the epoch's Thursday", "1970-01-01T00:00:00Z", "1969-12-29T00:00:00Z", "1970-W01"},
    };
    for (const auto& c : cases) {
        // The 1970 case starts three days before the epoch, so the calculation must round down,
        // not toward zero.
        const auto start = clock::week_start(at(c.moment));
        EXPECT_EQ(clock::utc_timestamp(start), c.monday) << c.what;
        EXPECT_EQ(clock::week_label(start), c.label) << c.what;
        EXPECT_EQ(clock::parse_week_label(c.label), start) << c.what;
    }
}

TEST(Weeks, NamesOfWeeksAYearDoesNotHaveAreRefused) {
    // Week 53 cannot be refused outright: 2020 has one, but 2025-12-29 already opens 2026-W01.
    EXPECT_EQ(clock::parse_week_label("2020-W53"), at("2020-12-28T00:00:00Z"));
    // "2026W053" has a valid label's length, so the separators need checking too, as do case and
    // trailing characters.
    for (const char* label : {"2025-W53", "2026-W54", "2026-W00", "2026-W5", "2026W053", "2026-w53",
                              "26-W53", "2026-W5x", "", "2026-W53 "})
        EXPECT_EQ(clock::parse_week_label(label), std::nullopt) << label;
}

}  // namespace
}  // namespace hexbuster::testing
