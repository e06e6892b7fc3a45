// The engine's own scene for the browser check while the game's assembly does not exist yet:
// the arena, the turret at the centre and a HUD text in the top-left corner.
#include "engine/engine.hpp"

namespace {

void load(engine::World&, engine::Commands&) {}

void show(engine::World& world, engine::Commands& commands) {
    auto& assets = world.resource<engine::AssetServer>();
    commands.spawn(engine::camera2d_transform(), engine::Camera2d{});
    commands.spawn(engine::Transform::from_xyz(0, 0, 0), engine::Sprite{assets.load_image("background.png")});
    commands.spawn(engine::Transform::from_xyz(0, 0, 2), engine::Sprite{assets.load_image("player.png")});
    commands.spawn(engine::Transform::from_xyz(-350, 385, 10),
                   engine::Text{{{"5", 20, engine::Color::white()},
                                 {"     ", 20, engine::Color::white()},
                                 {"20", 20, engine::Color::white()}}});
    engine::log::info("test scene ready");
    engine::bridge::post_achievement(1);
}

}  // namespace

void build_game(engine::App& app) {
    app.set_asset_source(engine::embedded_assets()).set_window({});
    app.add_system(engine::Stage::PreStart, "load", load);
    app.add_system(engine::Stage::Start, "show", show);
}
