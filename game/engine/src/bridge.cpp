#include "engine/bridge.hpp"

#include <cassert>

#include "engine/app.hpp"

namespace engine::bridge {
namespace {
Platform& platform() {
    Platform* current = current_platform();
    assert(current && "bridge called while no app is running");
    return *current;
}
}  // namespace

void post_achievement(uint32_t id) {
    platform().post_achievement(id);
}
void update_score(uint32_t score) {
    platform().update_score(score);
}
void end_game() {
    platform().end_game();
}

}  // namespace engine::bridge
