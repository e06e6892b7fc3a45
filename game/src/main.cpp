/*
 * Puts the game together and lays out its first scene. build_game sets the window and step rate
 * and registers the setup system and the plugins; setup later runs once the pictures are loaded as
 * a resource, and spawns the camera, turret and HUD texts. The marker components given to the
 * texts here are what the other systems search for, so the scene must hold each searched text
 * exactly once.
 */
#include "main.hpp"

#include "achievements/achievement_ids.hpp"
#include "aim_helper_plugin.hpp"
#include "enemy_plugin.hpp"
#include "player_plugin.hpp"
#include "recources.hpp"

namespace {

using engine::Color;
using engine::Text;
using engine::TextSection;
using engine::Transform;

Transform at(float x, float y, float z) {
    return Transform::from_xyz(x, y, z);
}

Transform turned_60_degrees(float x, float y, float z) {
    return at(x, y, z).with_rotation(engine::Quat::from_rotation_z(engine::math::pi / 3.0f));
}

engine::Sprite picture(engine::Handle<engine::Image> image, float alpha = 1.0f) {
    return engine::Sprite{image, Color::white(alpha), false, false};
}

}  // namespace

// Needs the Images resource, which load_recources queues in the PreStart stage.
void setup(engine::World& world, engine::Commands& commands) {
    const auto& images = world.resource<Images>();

    commands.spawn(engine::Camera2d{}, engine::camera2d_transform());
    commands.spawn(picture(images.background), at(0, 0, 0));
    // The default Player has 20 bullets and rifle mode on. The HUD texts below spell out the same
    // start by hand, so both have to change together.
    commands.spawn(picture(images.player), at(0, 0, 2), Player{});
    commands.spawn(picture(images.aim_helper, 0.05f), at(3, -8, 1), AimHelper{});
    commands.spawn(picture(images.heart, 0.8f), at(-370, 375, 10));
    commands.spawn(picture(images.bullet, 0.8f), turned_60_degrees(-305, 375, 10));
    // Other systems write these sections by index: health 0, shots left 2.
    commands.spawn(
        Text{{TextSection{"5", 20, Color::white()}, TextSection{"     ", 20, Color::white()},
              TextSection{"20", 20, Color::white()}, TextSection{"/20", 20, Color::white(0.3f)}}},
        at(-350, 385, 10), HealthCount{5}, BulletCount{});
    // Global::increase_score writes section 1, so the label has to stay a section of its own in
    // front.
    commands.spawn(
        Text{{TextSection{"Score : ", 20, Color::white()}, TextSection{"0", 20, Color::white()}}},
        at(-380, 360, 10), GlobalScoreText{});
    commands.spawn(Text{{TextSection{"Ready", 17, Color::rgba(0.2f, 1.0f, 0.2f, 1.0f)}}},
                   at(245, -360, 10), RiffleModeEnabled{}, engine::Visibility::Visible);
    // The icon and its label both carry RiffleMode, so a search for that marker finds two
    // entities.
    commands.spawn(picture(images.riffle, 0.8f), turned_60_degrees(225, -360, 10), RiffleMode{});
    commands.spawn(Text{{TextSection{"Riffle Mode", 20, Color::white()}}}, at(245, -340, 10),
                   RiffleMode{}, engine::Visibility::Visible);
    // The kill counter shares the "Ready" text's place; rifle mode is on at start, so it is hidden.
    commands.spawn(Text{{TextSection{"Kill ", 17, Color::white(0.7f)},
                         TextSection{"0", 17, Color::rgba(1.0f, 0.2f, 0.2f, 1.0f)},
                         TextSection{"/2", 17, Color::white()}}},
                   at(245, -360, 10), RiffleModeDisabled{}, engine::Visibility::Hidden);

    engine::bridge::post_achievement(world, hexbuster::achievements::first_game);
}

void build_game(engine::App& app) {
    app.set_asset_source(engine::embedded_assets());
    app.set_window(engine::WindowSettings{.width = 795, .height = 795, .scale_factor = 1});
    // Movement scales with the step time, but the knock-back decay is applied per step and changes
    // with this rate.
    app.set_fixed_rate(60);
    // Registered ahead of ResourcesPlugin, yet it can use the pictures because loading belongs to
    // the earlier PreStart stage.
    app.add_system(engine::Stage::Start, "setup", setup);
    app.add_plugin(ResourcesPlugin{});
    app.add_plugin(PlayerPlugin{});
    app.add_plugin(AimHelperPlugin{});
    app.add_plugin(EnemyPlugin{});
}
