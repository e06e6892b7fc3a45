/*
 * Forwards game events from code that holds only a world to the platform, found through the
 * world's PlatformLink resource.
 */
#include "engine/bridge.hpp"

#include <cassert>

#include "engine/app.hpp"

namespace engine::bridge {
namespace {
Platform& platform(World& world) {
    const PlatformLink* link = world.try_resource<PlatformLink>();
    // The link is required here, whereas logging without one is silently skipped.
    assert(link && "bridge called from a world no app owns");
    return *link->platform;
}
}  // namespace

void post_achievement(World& world, uint32_t id) {
    platform(world).post_achievement(id);
}
void update_score(World& world, uint32_t score) {
    platform(world).update_score(score);
}
void end_game(World& world) {
    platform(world).end_game();
}

}  // namespace engine::bridge
