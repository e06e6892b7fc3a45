#pragma once
// Counters for the operator, in the Prometheus text exposition format: requests by route,
// method and status, a latency histogram, and gauges read when scraped. Bounded: routes and
// statuses are fixed sets.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace hexbuster::api {

class Metrics {
  public:
    struct Gauge {
        std::string name;  // e.g. hexbuster_open_connections
        std::string help;
        const char* type;  // "gauge" or "counter"
        std::function<double()> read;
    };

    // route: the route's pattern ("/users/{username}/score/{score}"), or what failed to match.
    void record(std::string_view route, std::string_view method, int status,
                std::chrono::steady_clock::duration latency);
    void add_gauge(Gauge gauge);
    std::string exposition() const;

  private:
    static constexpr std::array<double, 12> bucket_bounds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                          0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    mutable std::mutex mutex_;
    std::map<std::tuple<std::string, std::string, int>, std::uint64_t> requests_;
    std::array<std::uint64_t, bucket_bounds.size()> buckets_{};
    std::uint64_t count_ = 0;
    double sum_seconds_ = 0;
    std::vector<Gauge> gauges_;
};

}  // namespace hexbuster::api
