#pragma once
// A moment written as ISO 8601 UTC ("2026-12-28T00:00:00Z") in Unix seconds, for tables of times.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace hexbuster::testing {

inline std::int64_t at(const std::string& moment) {
    std::tm utc{};
    EXPECT_NE(strptime(moment.c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc), nullptr) << moment;
    return timegm(&utc);
}

}  // namespace hexbuster::testing
