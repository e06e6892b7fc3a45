#pragma once
// The real game on the headless platform, after its start stage, with handles on the pieces the
// gameplay tests look at: systems can be run one by one, or whole fixed steps through the app.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "aim_helper_plugin.hpp"
#include "enemy_plugin.hpp"
#include "engine/engine.hpp"
#include "engine/platform/headless.hpp"
#include "player_plugin.hpp"
#include "recources.hpp"

namespace gameplay {

/// Names the instances of a table of cases after their `name` field.
inline constexpr auto case_name = [](const auto& info) { return std::string(info.param.name); };

/// A sound a system queued, as its sound-player entity after the commands were applied.
struct QueuedSound {
    engine::Handle<engine::Sound> sound;
    float volume;
    engine::PlaybackMode mode;
};

class Game {
  public:
    explicit Game(std::uint64_t seed = 1) {
        auto platform = std::make_unique<engine::HeadlessPlatform>();
        platform_ = platform.get();
        app_ = std::make_unique<engine::App>(std::move(platform), seed);
        build_game(*app_);
        app_->startup();
        // Systems run one by one see the delta of a fixed step, as in the fixed stage.
        world().resource<engine::Time>().delta = app_->fixed_step();
    }

    engine::App& app() { return *app_; }
    engine::World& world() { return app_->world(); }
    engine::HeadlessPlatform& platform() { return *platform_; }
    const Images& images() { return world().resource<Images>(); }
    const Sounds& sounds() { return world().resource<Sounds>(); }
    Global& global() { return world().resource<Global>(); }
    engine::Keyboard& keys() { return world().resource<engine::Keyboard>(); }

    /// Runs one system and applies what it queued, as the end of the stage would.
    void run(engine::System system) {
        engine::Commands commands(world());
        system(world(), commands);
        commands.apply();
    }
    /// Whole fixed steps of the game, one frame each (keys pressed before count as pressed once).
    void steps(int count) {
        for (int i = 0; i < count; ++i) app_->update(app_->fixed_step());
    }

    engine::Entity player_entity() { return std::get<0>(*world().view<Player>().single()); }
    Player& player() { return *world().get<Player>(player_entity()); }
    engine::Transform& player_transform() {
        return *world().get<engine::Transform>(player_entity());
    }
    engine::Sprite& player_sprite() { return *world().get<engine::Sprite>(player_entity()); }
    float heading() { return player_transform().rotation.angle_z(); }
    void turn_player_to(float angle) {
        player_transform().rotation = engine::Quat::from_rotation_z(angle);
    }

    engine::Entity aim_helper_entity() { return std::get<0>(*world().view<AimHelper>().single()); }
    engine::Sprite& aim_helper_sprite() {
        return *world().get<engine::Sprite>(aim_helper_entity());
    }

    engine::Text& text_of(engine::Entity entity) { return *world().get<engine::Text>(entity); }
    template <class Marker>
    engine::Text& hud_text() {
        return *world().get<engine::Text>(
            std::get<0>(*world().view<engine::Text>().with<Marker>().single()));
    }
    template <class Marker>
    engine::Visibility hud_visibility() {
        return *world().get<engine::Visibility>(
            std::get<0>(*world().view<engine::Visibility>().with<Marker>().single()));
    }
    HealthCount& health() { return std::get<1>(*world().view<HealthCount>().single()); }
    void set_health(std::int8_t value) {
        health().value = value;
        hud_text<HealthCount>().sections.at(0).value = std::to_string(value);
    }

    /// Places an enemy of `kind` at (x, y, 2), at once, facing as a new troll face there would
    /// whatever the kind.
    engine::Entity place_enemy(EnemyKind kind, float x, float y) {
        engine::Commands commands(world());
        const engine::Vec3 at{x, y, 2};
        const Facing facing = troll_face_facing(at);
        Enemy::spawn(commands, images(), kind, at, facing.rotation, facing.flip_x, facing.flip_y);
        commands.apply();
        return newest<Enemy>();
    }
    engine::Entity place_troll(float x, float y) {
        return place_enemy(EnemyKind::troll_face(), x, y);
    }
    engine::Entity place_monster(float x, float y, engine::Vec3 target) {
        return place_enemy(EnemyKind::monster_face(target), x, y);
    }
    /// Places a bullet at (x, y, 3) flying with `velocity`.
    engine::Entity place_bullet(float x, float y, engine::Vec3 velocity = {}) {
        engine::Commands commands(world());
        commands.spawn(engine::Sprite{images().bullet}, engine::Transform::from_xyz(x, y, 3),
                       Bullet{velocity, 21});
        commands.apply();
        return newest<Bullet>();
    }
    Enemy& enemy(engine::Entity entity) { return *world().get<Enemy>(entity); }
    engine::Vec3 position(engine::Entity entity) {
        return world().get<engine::Transform>(entity)->translation;
    }
    bool alive(engine::Entity entity) { return world().alive(entity); }
    std::size_t count_enemies() { return world().view<Enemy>().count(); }
    std::size_t count_bullets() { return world().view<Bullet>().count(); }

    /// The sound players other than the jumpscare's looping one.
    std::vector<QueuedSound> queued_sounds() {
        std::vector<QueuedSound> found;
        for (const auto& [entity, player] :
             world().view<engine::AudioPlayer>().without<Jumpscare>())
            found.push_back({player.sound, player.settings.volume, player.settings.mode});
        return found;
    }
    /// Removes the one-shot sound players (not the jumpscare, which carries its looping sound).
    void clear_sounds() {
        std::vector<engine::Entity> players;
        for (const auto& [entity, player] :
             world().view<engine::AudioPlayer>().without<Jumpscare>())
            players.push_back(entity);
        for (const engine::Entity entity : players) world().despawn(entity);
    }
    std::vector<std::string> log_lines() {
        std::vector<std::string> lines;
        for (const auto& record : platform().logs()) lines.push_back(record.text);
        return lines;
    }
    std::vector<std::uint32_t> achievements_posted() {
        std::vector<std::uint32_t> ids;
        for (const auto& call : platform().bridge_calls())
            if (call.call == "postAchievement") ids.push_back(*call.arg);
        return ids;
    }

  private:
    template <class C>
    engine::Entity newest() {
        const auto entities = world().storage<C>().entities();
        return entities.back();
    }

    engine::HeadlessPlatform* platform_ = nullptr;
    std::unique_ptr<engine::App> app_;
};

}  // namespace gameplay
