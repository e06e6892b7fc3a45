/*
 * Counts requests and their latencies in memory and writes them out as text when scraped. One
 * mutex covers all of it, so a scrape sees request counts, buckets and sum from the same moment.
 * Gauges are callbacks, read during the scrape.
 */
#include "api/metrics.hpp"

#include <cstdio>

namespace hexbuster::api {
namespace {

// Ten significant digits without trailing zeros: 0.0005 stays 0.0005 and 1.0 becomes 1.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

}  // namespace

void Metrics::record(std::string_view route, std::string_view method, int status,
                     std::chrono::steady_clock::duration latency) {
    const double seconds = std::chrono::duration<double>(latency).count();
    const std::lock_guard lock(mutex_);
    ++requests_[{std::string(route), std::string(method), status}];
    // Buckets are cumulative, as Prometheus histograms require: 0.03 s is counted under 0.05 and
    // under each larger bound. A request slower than 2.5 s enters no bucket and shows only in
    // count_, which is written as the +Inf bucket.
    for (std::size_t i = 0; i < bucket_bounds.size(); ++i) {
        if (seconds <= bucket_bounds[i]) ++buckets_[i];
    }
    ++count_;
    sum_seconds_ += seconds;
}

void Metrics::add_gauge(Gauge gauge) {
    const std::lock_guard lock(mutex_);
    gauges_.push_back(std::move(gauge));
}

std::string Metrics::exposition() const {
    const std::lock_guard lock(mutex_);
    std::string text;
    text += "# HELP hexbuster_requests_total Requests answered, by route, method and status.\n";
    text += "# TYPE hexbuster_requests_total counter\n";
    for (const auto& [labels, count] : requests_) {
        const auto& [route, method, status] = labels;
        // Routes and methods are our own patterns or a fixed word: nothing to escape.
        text += "hexbuster_requests_total{route=\"";
        text += route;
        text += "\",method=\"";
        text += method;
        text += "\",status=\"" + std::to_string(status) + "\"} " + std::to_string(count) + "\n";
    }
    text += "# HELP hexbuster_request_duration_seconds Time from routing to the answer.\n";
    text += "# TYPE hexbuster_request_duration_seconds histogram\n";
    for (std::size_t i = 0; i < bucket_bounds.size(); ++i) {
        text += "hexbuster_request_duration_seconds_bucket{le=\"" + number(bucket_bounds[i]) +
                "\"} " + std::to_string(buckets_[i]) + "\n";
    }
    text +=
        "hexbuster_request_duration_seconds_bucket{le=\"+Inf\"} " + std::to_string(count_) + "\n";
    text += "hexbuster_request_duration_seconds_sum " + number(sum_seconds_) + "\n";
    text += "hexbuster_request_duration_seconds_count " + std::to_string(count_) + "\n";
    for (const auto& gauge : gauges_) {
        text += "# HELP " + gauge.name + " " + gauge.help + "\n";
        text += "# TYPE " + gauge.name + " " + gauge.type + "\n";
        // The callback runs with the mutex held, so it must not call back into this object:
        // std::mutex is not recursive and the scrape would hang.
        text += gauge.name + " " + number(gauge.read()) + "\n";
    }
    return text;
}

}  // namespace hexbuster::api
