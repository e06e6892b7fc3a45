#pragma once
// Number formatting that is the same in both builds (log lines are part of the replay trace).
#include <cstdint>
#include <string>

namespace engine {

/// The shortest decimal text that reads back as the same float ("0.22", "1.1", "3").
std::string format_float(float value);

}  // namespace engine
