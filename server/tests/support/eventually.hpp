#pragma once
#include <chrono>
#include <functional>
#include <thread>

namespace hexbuster::testing {

// Asks `condition` again and again until it holds; false when it still does not after 20 s,
// a deadline that only keeps a broken server from hanging the test.
inline bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace hexbuster::testing
