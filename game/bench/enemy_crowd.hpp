#pragma once
// Keeps a set number of enemies alive: the benchmarks time the game with a crowd of a known size,
// which a played game reaches only by chance.
#include <cstddef>

#include "enemy_plugin.hpp"
#include "engine/engine.hpp"
#include "recources.hpp"

namespace bench {

/// Queues troll faces, spread over the field and beyond it, until `enemies` are alive; draws from
/// `random` (the game's own generator type: the same crowd natively and in WebAssembly).
/// Returns how many it queued.
inline std::size_t top_up_enemies(engine::World& world, engine::Commands& commands,
                                  engine::Rng& random, std::size_t enemies) {
    const Images& images = world.resource<Images>();
    std::size_t spawned = 0;
    for (std::size_t n = world.storage<Enemy>().size(); n < enemies; ++n, ++spawned) {
        const float a = random.uniform_float(-engine::math::pi, engine::math::pi);
        const float r = random.uniform_float(100, 900);
        const engine::Vec3 at{r * engine::math::cos(a), r * engine::math::sin(a), 2};
        const Facing facing = troll_face_facing(at);
        Enemy::spawn(commands, images, EnemyKind::troll_face(), at, facing.rotation, facing.flip_x,
                     facing.flip_y);
    }
    return spawned;
}

}  // namespace bench
