/*
 * Converts between Unix seconds, Mondays and ISO week labels, working in whole days counted from
 * 1970-01-01. week_start rounds down to a Monday; week_label takes the year from the week's
 * Thursday and counts from that year's first Monday. parse_week_label runs this backwards and
 * checks its answer by labelling it again.
 */
#include "clock/utc_week.hpp"

#include <string>

namespace hexbuster::clock {
namespace {

constexpr std::int64_t day_seconds = 24 * 60 * 60;
// 1970-01-01 was a Thursday: the Monday before it is day -3.
constexpr std::int64_t first_monday_day = -3;

std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
    // Division in C++ cuts toward zero, which is wrong for days before 1970: -1 / 7 gives 0, and 0
    // > -1 corrects it to -1. The divisor must be positive.
    const auto quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

// Days since the epoch of a civil date (proleptic Gregorian), and back.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
    // Years are counted from March, so that a leap day comes last; January and February belong to
    // the year before.
    year -= month <= 2 ? 1 : 0;
    const auto era = floor_div(year, 400);
    const auto year_of_era = static_cast<unsigned>(year - era * 400);
    // Days since 1 March: 4 January has month index 10, so (1530 + 2) / 5 + 4 - 1 = 309. The
    // unsigned -3 wraps, and the sum wraps back.
    const unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 400 years hold 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

std::int64_t year_of_day(std::int64_t days) {
    days += 719468;
    const auto era = floor_div(days, 146097);
    const auto day_of_era = static_cast<unsigned>(days - era * 146097);
    const unsigned year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned shifted_month = (5 * day_of_year + 2) / 153;
    const auto year = static_cast<std::int64_t>(year_of_era) + era * 400;
    // Shifted months 10 and 11 are January and February, which fall in the next civil year.
    return shifted_month >= 10 ? year + 1 : year;
}

// The Monday beginning week 1 of an ISO year: the week holding 4 January.
std::int64_t first_week_monday(std::int64_t iso_year) {
    const auto january_4 = days_from_civil(iso_year, 1, 4);
    // For 2026, 4 January is day 20457; 20460 / 7 rounds down to 2922, giving day 20451, Monday 29
    // December 2025.
    return first_monday_day + floor_div(january_4 - first_monday_day, 7) * 7;
}

}  // namespace

std::int64_t week_start(std::int64_t unix_seconds) {
    const auto day = floor_div(unix_seconds, day_seconds);
    return (first_monday_day + floor_div(day - first_monday_day, 7) * 7) * day_seconds;
}

std::string week_label(std::int64_t start) {
    const auto monday = floor_div(start, day_seconds);
    const auto iso_year = year_of_day(monday + 3);  // the week's Thursday
    // Monday 2026-12-28 is day 20815, 364 days after that year's first Monday: 364 / 7 + 1 = 53.
    const auto week = (monday - first_week_monday(iso_year)) / 7 + 1;
    const auto year_text = std::to_string(iso_year);
    const auto week_text = std::to_string(week);
    return std::string(year_text.size() < 4 ? 4 - year_text.size() : 0, '0') + year_text + "-W" +
           (week < 10 ? "0" : "") + week_text;
}

std::optional<std::int64_t> parse_week_label(std::string_view label) {
    const auto digit = [&](std::size_t at) { return label[at] >= '0' && label[at] <= '9'; };
    // The size is tested before anything else, since the label is indexed unchecked here and in
    // both lambdas.
    if (label.size() != 8 || label[4] != '-' || label[5] != 'W') return std::nullopt;
    for (const std::size_t at : {0U, 1U, 2U, 3U, 6U, 7U})
        if (!digit(at)) return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t count) {
        std::int64_t value = 0;
        for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (label[i] - '0');
        return value;
    };
    const auto iso_year = number(0, 4);
    const auto week = number(6, 2);
    if (week < 1 || week > 53) return std::nullopt;
    const auto start = (first_week_monday(iso_year) + (week - 1) * 7) * day_seconds;
    // Week 53 of a year of 52 weeks is week 1 of the next: not a name of its own.
    if (week_label(start) != label) return std::nullopt;
    return start;
}

}  // namespace hexbuster::clock
