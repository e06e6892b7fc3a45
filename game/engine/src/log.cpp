#include "engine/log.hpp"

#include "engine/app.hpp"

namespace engine::log {
namespace {
// Lines logged while no app is running (a world used on its own in a test) have nowhere to go.
void write(LogLevel level, std::string_view text) {
    if (Platform* platform = current_platform()) platform->log(level, text);
}
}  // namespace

void info(std::string_view text) {
    write(LogLevel::Info, text);
}
void warn(std::string_view text) {
    write(LogLevel::Warn, text);
}
void error(std::string_view text) {
    write(LogLevel::Error, text);
}

}  // namespace engine::log
