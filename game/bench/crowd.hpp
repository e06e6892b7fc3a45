#pragma once
// A running game holding a crowd of live enemies and 200 live bullets, for timing one step of it.
// The crowd is kept at its size between steps (outside the timing): enemies that were killed or
// arrived, and bullets that hit or left, are replaced.
#include <memory>

#include "enemy_crowd.hpp"
#include "enemy_plugin.hpp"
#include "engine/engine.hpp"
#include "engine/platform/headless.hpp"
#include "player_plugin.hpp"
#include "recources.hpp"

namespace bench {

constexpr std::size_t live_bullets = 200;

class Crowd {
  public:
    explicit Crowd(std::size_t enemies)
        : app_(std::make_unique<engine::HeadlessPlatform>(), 1), enemies_(enemies), random_(7) {
        build_game(app_);
        app_.startup();
        top_up();
    }

    void fixed_stage() {
        app_.world().resource<engine::Time>().delta = app_.fixed_step();
        app_.schedule().run(engine::Stage::Fixed, app_.world());
    }
    void frame() { app_.update(app_.fixed_step()); }

    /// Restores the crowd: enemies spread over the field and beyond it, bullets inside the canvas
    /// flying outwards, no sounds, and a health that lets the game go on.
    /// Returns how many enemies and bullets it put back.
    std::size_t top_up() {
        engine::World& world = app_.world();
        engine::Commands commands(world);
        const Images& images = world.resource<Images>();
        std::size_t replaced = top_up_enemies(world, commands, random_, enemies_);
        for (std::size_t n = world.storage<Bullet>().size(); n < live_bullets; ++n, ++replaced) {
            const float a = random_.uniform_float(-engine::math::pi, engine::math::pi);
            const float r = random_.uniform_float(40, 390);
            const engine::Vec3 velocity{1600 * engine::math::cos(a), 1600 * engine::math::sin(a),
                                        0};
            commands.spawn(
                engine::Sprite{images.bullet},
                engine::Transform::from_xyz(r * engine::math::cos(a), r * engine::math::sin(a), 3),
                Bullet{velocity, 21});
        }
        // Sounds are retired by the frame; the fixed stage alone would pile their players up.
        for (auto [entity, player] : world.view<engine::AudioPlayer>()) commands.despawn(entity);
        commands.apply();
        for (auto [entity, health] : world.view<HealthCount>()) health.value = 100;
        return replaced;
    }

  private:
    engine::App app_;
    std::size_t enemies_;
    engine::Rng random_;
};

}  // namespace bench
