#pragma once
// A good player's hands, scripted: the tests' and benchmarks' stand-in for a person at the keys.
#include <cstdint>
#include <functional>

#include "engine/engine.hpp"

namespace game_testing {

/// Puts a key down (true) or up (false).
using SetKey = std::function<void(engine::Key key, bool down)>;

/// The keys at `frame` of a game in `world`: turn towards the nearest enemy, tap Space while one
/// is in line, reload when low, and use fast fire now and then.
void aim(engine::World& world, std::uint64_t frame, const SetKey& set);

}  // namespace game_testing
