#pragma once
// Log lines go to the browser console (web) or are recorded (headless).
#include <cstdint>
#include <string_view>

namespace engine {

enum class LogLevel : uint8_t { Info, Warn, Error };

namespace log {
void info(std::string_view text);
void warn(std::string_view text);
void error(std::string_view text);
}  // namespace log

}  // namespace engine
