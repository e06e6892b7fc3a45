#include "http/request_log.hpp"

#include <cstdio>
#include <mutex>
#include <string>

#include "clock/utc_clock.hpp"

namespace hexbuster::http {
namespace {

std::mutex output_mutex;

void write_line(const std::string& line) {
    const std::lock_guard lock(output_mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void log_request(std::string_view method, std::string_view target, Status status,
                 std::chrono::steady_clock::duration duration) {
    const auto path = target.substr(0, target.find('?'));
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%lld.%03lldms", static_cast<long long>(micros / 1000),
                  static_cast<long long>(micros % 1000));
    std::string line = clock::utc_timestamp();
    line.append(" ").append(method).append(" ").append(path);
    line.append(" ")
        .append(std::to_string(static_cast<int>(status)))
        .append(" ")
        .append(elapsed)
        .append("\n");
    write_line(line);
}

void log_event(std::string_view text) {
    std::string line = clock::utc_timestamp();
    line.append(" ").append(text).append("\n");
    write_line(line);
}

}  // namespace hexbuster::http
