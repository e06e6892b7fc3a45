/*
 * Keeps a list of systems per stage and runs them in the order added, sharing one command buffer
 * applied after the last.
 */
#include "engine/schedule.hpp"

#include <cassert>
#include <utility>

namespace engine {

void Schedule::add(Stage stage, std::string name, System system) {
    assert(system != nullptr);
    stages_[index(stage)].push_back({std::move(name), system});
}

void Schedule::run(Stage stage, World& world) const {
    Commands commands(world);
    for (const Entry& entry : stages_[index(stage)]) entry.run(world, commands);
    commands.apply();
}

}  // namespace engine
