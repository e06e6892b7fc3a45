/*
 * Sends log text to the platform linked to a world, with one entry point per level.
 */
#include "engine/log.hpp"

#include "engine/app.hpp"

namespace engine::log {
namespace {
// A world without a PlatformLink drops the text, so code can log from a standalone world.
void write(World& world, LogLevel level, std::string_view text) {
    if (const PlatformLink* link = world.try_resource<PlatformLink>())
        link->platform->log(level, text);
}
}  // namespace

void info(World& world, std::string_view text) {
    write(world, LogLevel::Info, text);
}
void warn(World& world, std::string_view text) {
    write(world, LogLevel::Warn, text);
}
void error(World& world, std::string_view text) {
    write(world, LogLevel::Error, text);
}

}  // namespace engine::log
