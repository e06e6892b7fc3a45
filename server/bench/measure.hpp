#pragma once
// What the benchmarks measure a server by: time since a moment, its resident memory.

#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>

namespace hexbuster::bench {

using Steady = std::chrono::steady_clock;

inline double seconds_since(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
}

inline long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

}  // namespace hexbuster::bench
