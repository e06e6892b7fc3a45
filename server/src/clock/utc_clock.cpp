/*
 * Reads the system clock and writes moments as UTC text; utc_timestamp without an argument passes
 * the current second to the other overload.
 */
#include "clock/utc_clock.hpp"

#include <chrono>
#include <ctime>

namespace hexbuster::clock {

std::string utc_timestamp() {
    return utc_timestamp(unix_seconds());
}

std::string utc_timestamp(std::int64_t unix_seconds) {
    const auto moment = static_cast<std::time_t>(unix_seconds);
    std::tm utc{};
    // gmtime_r fills the caller's own struct, where gmtime would share one static buffer between
    // threads.
    gmtime_r(&moment, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::int64_t unix_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t unix_millis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace hexbuster::clock
