#pragma once
// The runner's output document. Game state is 32-bit float, so numbers are written as the shortest
// text that reads back as the same float ("0.2", not "0.20000000298023224"); fields keep the order
// in which they are listed. Non-finite numbers are written as null.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sim {

using TraceJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                       std::int64_t, std::uint64_t, float>;

}  // namespace sim
