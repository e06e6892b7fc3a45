#pragma once
// Log lines go to the browser console (web) or are recorded (headless), through the platform of
// the App that owns the world. A world used on its own (in a test) drops them.
#include <cstdint>
#include <string_view>

namespace engine {

class World;

enum class LogLevel : uint8_t { Info, Warn, Error };

namespace log {
void info(World& world, std::string_view text);
void warn(World& world, std::string_view text);
void error(World& world, std::string_view text);
}  // namespace log

}  // namespace engine
