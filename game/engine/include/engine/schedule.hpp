#pragma once
// Systems by stage. Within a stage systems run one at a time in registration order; the commands
// they queue are applied when the stage's run ends.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/commands.hpp"
#include "engine/world.hpp"

namespace engine {

enum class Stage : uint8_t {
    PreStart,  ///< once, before anything else
    Start,     ///< once, after the pre-start stage and its commands
    Frame,     ///< once per rendered frame, with the frame's real time delta
    Fixed,     ///< zero or more steps per frame at the fixed rate, each with one step's delta
};
inline constexpr std::size_t stage_count = 4;

/// A system is a free function over the world; world changes that must wait go to `commands`.
using System = void (*)(World& world, Commands& commands);

class Schedule {
  public:
    struct Entry {
        std::string name;
        System run;
    };

    void add(Stage stage, std::string name, System system);
    const std::vector<Entry>& systems(Stage stage) const { return stages_[index(stage)]; }
    /// Runs every system of the stage, then applies the commands they queued.
    void run(Stage stage, World& world) const;

  private:
    static std::size_t index(Stage stage) { return static_cast<std::size_t>(stage); }
    std::array<std::vector<Entry>, stage_count> stages_;
};

}  // namespace engine
